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
  for (std::size_t entry = 0; entry < PROCBUFFER.size(); ++entry) {
    const std::int32_t address = PROCBUFFER[entry].PROCADDRESS;
    PROCTABLE[2 * entry] = static_cast<char>(address % 256);
    PROCTABLE[2 * entry + 1] = static_cast<char>(address / 256);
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
