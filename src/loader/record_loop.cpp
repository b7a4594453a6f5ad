// The loader's record loop, and the checksum test every record handler uses.
#include "record_loop.h"

#include "checksum_rule.h"

namespace halvorn {

void LoaderState::LOAD() {
  LoadOnly work;
  LOADWITH(work);
}

bool LoaderState::CHECKSUMOK() const { return checksumPasses(CHECKSUM, RCHECKSUM); }

void LoaderState::RECORDERROR(std::string_view message) {
  WRITELINE({message});
  LOADERROR = true;
  FSTATUS = FILESTATUS::CHECKERROR;
}

}  // namespace halvorn
