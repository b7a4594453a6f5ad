// The failure of a record, for every handler of the record loop.
#include "loader/record_loop.h"

namespace halvorn {

void LoaderState::RECORDERROR(std::string_view message) {
  WRITELINE({message});
  LOADERROR = true;
  FSTATUS = FILESTATUS::CHECKERROR;
}

}  // namespace halvorn
