// The two faces of a procedure entry: the table's (an address in the store)
// and the writer's (an offset from the start of the code).
#include <algorithm>

#include "format/loader_limits.h"
#include "halvorn/halvorn.h"
#include "library/arguments.h"

namespace halvorn {

EntryPoint EntryPoint::from(const ProcedureEntry& entry, std::int64_t loadAddress) {
  const std::int32_t address = library::checkedLoadAddress(loadAddress);
  if (entry.number < 0 || entry.number > MAXPROC) {
    throw ArgumentError("entry", "number " + library::decimal(entry.number) + " is outside 0.." +
                                     library::decimal(MAXPROC));
  }
  if (entry.address < address) {
    throw ArgumentError("entry", "its address " + library::decimal(entry.address) +
                                     " lies below the load address " + library::decimal(address));
  }
  return {entry.number, std::string(entry.name.begin(), entry.name.end()), entry.address - address};
}

ProcedureEntry EntryPoint::procedureEntry(std::int64_t loadAddress) const {
  const std::int32_t address = library::checkedLoadAddress(loadAddress);
  library::checkedRange(number, 0, MAXPROC, "number");
  library::checkName(name, "name", "");
  // Against the room left above the load address: any offset may be given, INT64_MAX too.
  library::checkedRange(offset, 0, 65535 - address, "offset");
  ProcedureEntry entry{static_cast<std::int32_t>(number), {}, address + static_cast<std::int32_t>(offset)};
  entry.name.fill(' ');
  std::copy(name.begin(), name.end(), entry.name.begin());
  return entry;
}

}  // namespace halvorn
