// For a code record that fails: another count with which the same line
// would be a code record that loads, for a count mistyped by one or more.
#pragma once

#include <cstdint>

#include "format/loader_limits.h"

namespace halvorn {

// A count other than the record's own, and the checksum field it then reads.
struct CountThatChecks {
  std::int32_t count = 0;  // 0 where no other count makes the record load
  std::int32_t checksum = 0;
};

// The count that the hexadecimal digits of the code record in LINE, of
// LINELENGTH characters, fit, read with PC at `pc`, if the line would then
// load: every field hexadecimal, the checksum matching, the store not
// exhausted. For a record that fails this is never its own count: its
// digits fit that only when it fails its checksum, which then fails again.
CountThatChecks countThatChecks(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t pc);

}  // namespace halvorn
