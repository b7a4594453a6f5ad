// Procedure entry records ("P4"): a procedure's number, name and entry
// address (the PC at which the record stands) in the procedure table.
#include <algorithm>

#include "loader/checksum_rule.h"
#include "loader/record_layout.h"
#include "state/loader_state.h"

namespace halvorn {

void LoaderState::LOADP4() {
  Routine routine(*this, "LOADP4");
  const std::int32_t NRPROC = PACKHEX(ENTRYNUMBERCOLUMN);
  CHECKSUM = NRPROC;
  // The name is taken as it stands, and its character codes (not hex
  // values) enter the sum.
  for (std::int32_t I = 1; I <= SHLEN; ++I) {
    CHECKSUM += static_cast<unsigned char>(LINE[static_cast<std::size_t>(ENTRYNAMECOLUMN + I - 1)]);
  }
  RCHECKSUM = PACKHEX(ENTRYCHECKSUMCOLUMN);
  const bool fieldsValid = procedureNumberValid(NRPROC) && RCHECKSUM >= 0;
  if (fieldsValid) {
    PROCINFO& entry = PROCBUFFER[static_cast<std::size_t>(NRPROC)];
    std::copy_n(LINE.begin() + ENTRYNAMECOLUMN, SHLEN, entry.PROCNAME.begin() + 1);
    entry.PROCADDRESS = PC;
  }
  if (!fieldsValid || !checksumPasses(CHECKSUM, RCHECKSUM)) RECORDERROR("Checksum error in P4 record ");
}

}  // namespace halvorn
