// The record loop: every line of the object file up to the end record, and
// the load report. A template over the per-line work, shared by the loader
// and the object file checker, so that the checker's verdict is the one this
// loop reaches (its explanations of each line are its own).
#pragma once

#include <charconv>

#include "state/line_work.h"
#include "state/loader_state.h"

namespace halvorn {

template <LineWork Work>
void LoaderState::LOADWITH(Work& work) {
  Routine routine(*this, "LOAD");
  FSTATUS = FILESTATUS::CORRECT;
  RECNR = 0;
  do {
    if constexpr (Work::SEESEVERYLINE) {
      GETEVERYLINE(LINELENGTH, FSTATUS);
    } else {
      GETLINE(LINELENGTH, FSTATUS);
    }
    CHECKSUM = 0;
    if (FSTATUS == FILESTATUS::ENDOFFILE) break;  // no line was left to read
    const std::int32_t pcBefore = PC;
    if (LINE[1] == 'P') {
      switch (LINE[2]) {
        case '1': LOADP1(); break;
        case '2': LOADP2(); break;
        case '4': LOADP4(); break;
        case '9': FSTATUS = FILESTATUS::ENDOFFILE; break;
        default: break;  // not a record: counted and passed over
      }
    }
    work.lineDone(*this, pcBefore);
  } while (FSTATUS != FILESTATUS::ENDOFFILE && FSTATUS != FILESTATUS::CHECKERROR);

  if (FSTATUS == FILESTATUS::CHECKERROR) {
    char number[16];
    const auto written = std::to_chars(number, number + sizeof number, RECNR);
    WRITELINE({"Loading ended due to checkerror in record : ", std::string_view(number, written.ptr)});
  } else {
    // Entry 0's name as it stands: eight NULs when no record named it.
    WRITELINE({"Program ", std::string_view(PROCBUFFER[0].PROCNAME.data() + 1, SHLEN), " Loaded "});
  }
}

}  // namespace halvorn
