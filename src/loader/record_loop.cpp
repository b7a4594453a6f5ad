// The record loop: every line of the object file up to the end record.
#include <charconv>

#include "../loader_state.h"
#include "checksum_rule.h"

namespace halvorn {

void LoaderState::LOAD() {
  Routine routine(*this, "LOAD");
  FSTATUS = FILESTATUS::CORRECT;
  RECNR = 0;
  do {
    GETLINE(LINELENGTH, FSTATUS);
    CHECKSUM = 0;
    if (FSTATUS != FILESTATUS::ENDOFFILE && LINE[1] == 'P') {
      switch (LINE[2]) {
        case '1': LOADP1(); break;
        case '2': LOADP2(); break;
        case '4': LOADP4(); break;
        case '9': FSTATUS = FILESTATUS::ENDOFFILE; break;
        default: break;  // not a record: counted and passed over
      }
    }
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

bool LoaderState::CHECKSUMOK() const { return checksumPasses(CHECKSUM, RCHECKSUM); }

void LoaderState::RECORDERROR(std::string_view message) {
  WRITELINE({message});
  LOADERROR = true;
  FSTATUS = FILESTATUS::CHECKERROR;
}

}  // namespace halvorn
