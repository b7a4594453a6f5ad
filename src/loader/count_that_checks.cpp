#include "loader/count_that_checks.h"

#include "loader/checksum_rule.h"
#include "loader/record_layout.h"
#include "state/hex_digit.h"
#include "state/hex_pair.h"

namespace halvorn {

CountThatChecks countThatChecks(const LoaderState& state, std::int32_t pc) {
  // Only the record that ends where the line's digits end is tried: any
  // other count would leave a digit of the record as text after it, or read
  // past the digits, and a slip in a data byte would too often pass for a
  // count that matched by chance.
  std::int32_t end = CODECOUNTCOLUMN - 1;
  while (end < state.LINELENGTH && hexDigitValue(state.LINE[static_cast<std::size_t>(end + 1)]) >= 0) ++end;
  const std::int32_t other = (end - lastRecordColumn(CODETYPE, 0)) / FIELDWIDTH;
  if (other < 1 || other > MAXCOUNT || lastRecordColumn(CODETYPE, other) != end) return {};
  std::int32_t sum = other;
  for (std::int32_t k = 1; k < other; ++k) sum += hexPairValue(state.LINE.data() + codeByteColumn(k));
  const std::int32_t checksum = hexPairValue(state.LINE.data() + codeChecksumColumn(other));
  if (!checksumPasses(sum, checksum) || storeExhausted(pc + other - 1)) return {};
  return {other, checksum};
}

}  // namespace halvorn
