// The loader's record loop, and the failure of a record.
#include "loader/record_loop.h"

namespace halvorn {

void LoaderState::LOAD() {
  LoadOnly work;
  LOADWITH(work);
}

void LoaderState::RECORDERROR(std::string_view message) {
  WRITELINE({message});
  LOADERROR = true;
  FSTATUS = FILESTATUS::CHECKERROR;
}

}  // namespace halvorn
