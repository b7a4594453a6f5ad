// The image file and the procedure address table file.
#include "run/failure_report.h"
#include "run/run_parts.h"

namespace halvorn {

void ProgramRun::writeImageFile(std::string_view bytes) {
  Routine routine(*this, "WRITEBINFILE");
  writeAll(BINFILE, bytes);
  const SystemCode closed = platform_.close(BINFILE);
  if (closed != 0) systemError(closed);
}

void ProgramRun::writeTableFile(std::string_view bytes) {
  Routine routine(*this, "WRITEPROCFILE");
  writeAll(PROCFILE, bytes);
  const SystemCode closed = platform_.close(PROCFILE);
  if (closed != 0) systemError(closed);
}

void ProgramRun::writeAll(FileHandle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const IoResult written = platform_.write(file, bytes);
    if (written.code != 0) systemError(written.code);
    // A write that takes nothing and names no failure would never finish.
    if (written.count == 0) inOutError(diskFullError);
    bytes.remove_prefix(written.count);
  }
}

}  // namespace halvorn
