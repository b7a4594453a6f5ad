#include "loader/count_that_checks.h"

#include "format/checksum_rule.h"
#include "format/hex_digit.h"
#include "format/hex_pair.h"
#include "format/record_layout.h"

namespace halvorn {

CountThatChecks countThatChecks(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t pc) {
  // Only the record that ends where the line's digits end is tried: any
  // other count would leave a digit of the record as text after it, or read
  // past the digits, and a slip in a data byte would too often pass for a
  // count that matched by chance.
  std::int32_t end = codeCountColumn - 1;
  while (end < LINELENGTH && hexDigitValue(LINE[static_cast<std::size_t>(end + 1)]) >= 0) ++end;
  const std::int32_t other = (end - lastRecordColumn(codeType, 0)) / fieldWidth;
  if (other < 1 || other > maxCount || lastRecordColumn(codeType, other) != end) return {};
  std::int32_t sum = other;
  for (std::int32_t k = 1; k < other; ++k) sum += hexPairValue(LINE.data() + codeByteColumn(k));
  const std::int32_t checksum = hexPairValue(LINE.data() + codeChecksumColumn(other));
  if (!checksumPasses(sum, checksum) || storeExhausted(pc + other - 1)) return {};
  return {other, checksum};
}

}  // namespace halvorn
