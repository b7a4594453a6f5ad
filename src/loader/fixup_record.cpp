// Fix-up records ("P2"): a 16-bit value patched into the store, high byte
// first, at an offset from the load address.
#include "loader/checksum_rule.h"
#include "loader/record_layout.h"
#include "state/loader_state.h"

namespace halvorn {

void LoaderState::LOADP2() {
  Routine routine(*this, "LOADP2");
  const std::int32_t LOCH = PACKHEX(FIXUPOFFSETHIGHCOLUMN);
  const std::int32_t LOCL = PACKHEX(FIXUPOFFSETLOWCOLUMN);
  // Counted from the load address, not from PC; PC stays where it is.
  const std::int32_t LOC = fixupPosition(LOCH, LOCL, LDADDR);
  CHECKSUM = LOCH + LOCL;
  const std::int32_t VALH = PACKHEX(FIXUPVALUEHIGHCOLUMN);
  const std::int32_t VALL = PACKHEX(FIXUPVALUELOWCOLUMN);
  const std::int32_t VAL = VALH * 256 + VALL;
  CHECKSUM = CHECKSUM + VALH + VALL;
  RCHECKSUM = PACKHEX(FIXUPCHECKSUMCOLUMN);
  const bool fieldsValid = LOCH >= 0 && LOCL >= 0 && VALH >= 0 && VALL >= 0 && RCHECKSUM >= 0;
  const bool inStore = fixupInStore(LOC);
  if (fieldsValid && inStore) {
    // The value is not relocated: stored exactly as the record holds it.
    STORE[static_cast<std::size_t>(LOC)] = static_cast<std::uint8_t>(VAL / 256);
    STORE[static_cast<std::size_t>(LOC + 1)] = static_cast<std::uint8_t>(VAL % 256);
  }
  if (!fieldsValid || !inStore || !checksumPasses(CHECKSUM, RCHECKSUM)) RECORDERROR("Checksum error in P2 record ");
}

}  // namespace halvorn
