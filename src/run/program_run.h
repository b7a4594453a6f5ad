// The run from banner to exit status, as a template over the record loop's
// per-line work: the loader runs it with none, the object file checker with
// its own, and both print exactly the same lines.
#pragma once

#include "loader/record_loop.h"
#include "state/hex_text.h"
#include "state/loader_state.h"

namespace halvorn {

template <LineWork Work>
int LoaderState::RUN(Work& work) {
  Routine routine(*this, "main");
  try {
    WRITELINE({"Binary loader for Halvorn V1.0"});
    OPENFILES();
    PC = LDADDR;
    LOADERROR = false;
    LOADWITH(work);
    if (LOADERROR) {
      // Both output files stay as they were created: empty.
      WRITELINE({"Loading error"});
      return EXITREFUSED;
    }
    WRITEBINFILE();
    WRITEPROCFILE();
    const auto address = upperHexDigits<4>(static_cast<std::uint32_t>(LDADDR));
    WRITELINE({"Program binary and Procedure address table created for ",
               OS.ansiToConsoleOutput(FILENAME), " at $", std::string_view(address.data(), address.size())});
    return EXITLOADED;
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace halvorn
