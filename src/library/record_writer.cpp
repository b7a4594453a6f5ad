// One record's line at a time, from its fields, and the checksum rule as a
// caller's own writer needs it.
#include "format/checksum_rule.h"
#include "format/record_layout.h"
#include "halvorn/halvorn.h"
#include "library/arguments.h"
#include "library/record_line.h"

namespace halvorn {

std::string codeRecord(ViewOf<std::uint8_t> bytes) {
  library::checkedRange(static_cast<std::int64_t>(bytes.size()), 0, maxDataBytes, "bytes");
  std::string line;
  library::appendCodeRecord(line, bytes);
  return line;
}

std::string fixupRecord(std::int64_t offset, std::int64_t value) {
  library::checkedRange(offset, 0, 0xFFFF, "offset");
  library::checkedRange(value, 0, 0xFFFF, "value");
  std::string line;
  library::appendFixupRecord(line, static_cast<std::int32_t>(offset), static_cast<std::int32_t>(value));
  return line;
}

std::string entryRecord(std::int64_t number, std::string_view name) {
  library::checkedRange(number, 0, MAXPROC, "number");
  library::checkName(name, "name", "");
  std::string line;
  library::appendEntryRecord(line, static_cast<std::int32_t>(number), name);
  return line;
}

std::string endRecord() {
  std::string line;
  library::appendEndRecord(line);
  return line;
}

std::uint8_t recordChecksum(ViewOf<std::uint8_t> fields) {
  // The low byte of the sum is all the rule sees of it: kept within 0..255.
  std::int32_t sum = 0;
  for (const std::uint8_t field : fields) sum = (sum + field) % 256;
  return static_cast<std::uint8_t>(checksumFor(sum));
}

}  // namespace halvorn
