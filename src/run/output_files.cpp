// The image file and the procedure address table file.
#include "run/failure_report.h"
#include "state/loader_state.h"

namespace halvorn {

void LoaderState::WRITEBINFILE() {
  Routine routine(*this, "WRITEBINFILE");
  // From the load address to PC inclusive: one byte past the last code byte.
  const auto* first = reinterpret_cast<const char*>(STORE.data()) + LDADDR;
  WRITEALL(BINFILE, std::string_view(first, static_cast<std::size_t>(PC - LDADDR + 1)));
  const SystemCode closed = OS.close(BINFILE);
  if (closed != 0) SYSTEMERROR(closed);
}

void LoaderState::WRITEPROCFILE() {
  Routine routine(*this, "WRITEPROCFILE");
  // Low byte first, unlike the high-byte-first fix-ups in the store.
  for (CNT = 0; CNT <= MAXPROC; ++CNT) {
    ADDRESS = PROCBUFFER[static_cast<std::size_t>(CNT)].PROCADDRESS;
    PROCTABLE[static_cast<std::size_t>(2 * CNT)] = static_cast<char>(ADDRESS % 256);
    PROCTABLE[static_cast<std::size_t>(2 * CNT + 1)] = static_cast<char>(ADDRESS / 256);
  }
  WRITEALL(PROCFILE, std::string_view(PROCTABLE.data(), PROCTABLE.size()));
  const SystemCode closed = OS.close(PROCFILE);
  if (closed != 0) SYSTEMERROR(closed);
}

void LoaderState::WRITEALL(FileHandle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const IoResult written = OS.write(file, bytes);
    if (written.code != 0) SYSTEMERROR(written.code);
    // A write that takes nothing and names no failure would never finish.
    if (written.count == 0) INOUTERROR(DISKFULLERROR);
    bytes.remove_prefix(written.count);
  }
}

}  // namespace halvorn
