// The run from banner to exit status, the console lines, and the failure report.
#include "run/failure_report.h"
#include "run/program_run.h"
#include "state/code_address.h"

namespace halvorn {

int LoaderState::main() {
  LoadOnly work;
  return RUN(work);
}

void LoaderState::WRITELINE(std::initializer_list<std::string_view> pieces) {
  CONSOLELINE.clear();
  for (std::string_view piece : pieces) CONSOLELINE += piece;
  CONSOLELINE += "\r\n";
  WRITETEXT(CONSOLELINE);
}

void LoaderState::WRITETEXT(std::string_view text) {
  // Standard output is written unbuffered, one call per message; a refused
  // or short write counts as a full disk whatever the system said.
  const IoResult written = OS.writeStandardOutput(text);
  if (written.code != 0 || written.count != text.size()) INOUTERROR(DISKFULLERROR);
}

HALVORN_NOINLINE void LoaderState::INOUTERROR(int errorNumber) {
  REPORTFAILURE(reinterpret_cast<std::uintptr_t>(HALVORN_CALLER_ADDRESS()),
                static_cast<std::uint32_t>(errorNumber));
}

HALVORN_NOINLINE void LoaderState::SYSTEMERROR(SystemCode code) {
  REPORTFAILURE(reinterpret_cast<std::uintptr_t>(HALVORN_CALLER_ADDRESS()), errorNumberFor(code));
}

void LoaderState::REPORTFAILURE(std::uintptr_t codeAddress, std::uint32_t errorNumber) {
  const std::size_t depth = ROUTINEDEPTH < ROUTINES.size() ? ROUTINEDEPTH : ROUTINES.size();
  const std::string report = formatFailureReport(static_cast<std::uint32_t>(codeAddress), errorNumber,
                                                 std::span<const char* const>(ROUTINES.data(), depth));
  // Nothing is left to tell if standard error refuses the report too.
  (void)OS.writeStandardError(report);
  throw ProgramEnd{EXITINOUTERROR};
}

}  // namespace halvorn
