// Code records ("P1"): data bytes appended to the store at PC.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "loader/checksum_rule.h"
#include "loader/record_layout.h"
#include "state/loader_state.h"
#include "vectors/hex_fields_decode.h"

namespace halvorn {

void LoaderState::LOADP1() {
  // A code record's one step that can fail is its message line, so the
  // routine joins a failure report's chain only around that: a record runs
  // once per 63 image bytes, and keeping the chain cost more than its checks.
  const auto refuse = [this](std::string_view message) {
    Routine routine(*this, "LOADP1");
    RECORDERROR(message);
  };
  // The count covers the data bytes and the checksum byte together.
  const std::int32_t NRLOADBYTES = PACKHEX(CODECOUNTCOLUMN);
  CHECKSUM = NRLOADBYTES;
  // A count whose checksum field would lie past the line buffer can't be
  // a record this loader read whole.
  bool fieldsValid = codeCountFits(NRLOADBYTES);
  if (fieldsValid) {
    // Bytes that would reach past the store are summed but not stored; the
    // store check below then refuses the record.
    const bool fits = codeBytesFit(PC, NRLOADBYTES);
    // The data fields, one per byte.
    const auto count = static_cast<std::size_t>(std::max(NRLOADBYTES - 1, 0));
    if (count > 0) {
      std::array<std::uint8_t, MAXLINE / 2> unstored;  // where bytes past the store go
      std::uint8_t* bytes = fits ? STORE.data() + PC : unstored.data();
      const HexFields data = decodeHexFields(LINE.data() + CODEDATACOLUMN, count, bytes);
      CHECKSUM += data.sum;
      PC += static_cast<std::int32_t>(count);
      fieldsValid = data.valid;
    }
    RCHECKSUM = PACKHEX(codeChecksumColumn(NRLOADBYTES));
    fieldsValid = fieldsValid && RCHECKSUM >= 0;
  }
  if (!fieldsValid || !checksumPasses(CHECKSUM, RCHECKSUM)) refuse("Checksum error in P1 record ");
  // Made whatever the checksum found; keeps the top STACKMIN positions free.
  if (storeExhausted(PC)) refuse("Store exhausted in P1 record ");
}

}  // namespace halvorn
