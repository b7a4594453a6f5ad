// The run from banner to exit status, as a template over the record loop's
// per-line work: the loader runs it with none, the object file checker with
// its own, and both print exactly the same lines.
#pragma once

#include "loader/record_loop.h"
#include "state/hex_text.h"
#include "state/loader_state.h"

namespace halvorn {

namespace detail {

// The run from banner to exit status around `openFiles`, which sets the
// object file name and the load address and opens the three files.
template <LineWork Work, class OpenFiles>
int runFromBanner(LoaderState& state, Work& work, OpenFiles openFiles) {
  LoaderState::Routine routine(state, "main");
  try {
    state.WRITELINE({"Binary loader for Halvorn V1.0"});
    openFiles();
    state.PC = state.LDADDR;
    state.LOADERROR = false;
    state.LOADWITH(work);
    if (state.LOADERROR) {
      // Both output files stay as they were created: empty.
      state.WRITELINE({"Loading error"});
      return EXITREFUSED;
    }
    state.WRITEBINFILE();
    state.WRITEPROCFILE();
    const auto address = upperHexDigits<4>(static_cast<std::uint32_t>(state.LDADDR));
    state.WRITELINE({"Program binary and Procedure address table created for ",
                     state.OS.ansiToConsoleOutput(state.FILENAME), " at $",
                     std::string_view(address.data(), address.size())});
    return EXITLOADED;
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace detail

template <LineWork Work>
int LoaderState::RUN(Work& work) {
  return detail::runFromBanner(*this, work, [this] { OPENFILES(); });
}

template <LineWork Work>
int LoaderState::RUNFILE(Work& work, std::string_view name, std::int32_t address) {
  return detail::runFromBanner(*this, work, [&] {
    FILENAME.assign(name);
    LDADDR = address;
    OPENNAMEDFILES();
  });
}

}  // namespace halvorn
