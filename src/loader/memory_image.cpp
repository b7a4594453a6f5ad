/*
 * Enters procedures at the current PC and flattens their addresses, without names, into bytes in
 * number order.
 */
#include "loader/memory_image.h"

#include <algorithm>

namespace halvorn {

void MemoryImage::enter(std::int32_t number, const char* name) {
  // A repeated number overwrites the earlier name and address.
  PROCINFO& entry = PROCBUFFER[static_cast<std::size_t>(number)];
  std::copy_n(name, SHLEN, entry.PROCNAME.begin() + 1);
  entry.PROCADDRESS = PC;
}

ProcedureTableBytes MemoryImage::procedureTable() const {
  // Low byte first, unlike the high-byte-first fix-ups in the store.
  ProcedureTableBytes table;
  for (std::size_t entry = 0; entry < PROCBUFFER.size(); ++entry) {
    // A number never entered yields two zero bytes.
    const std::int32_t address = PROCBUFFER[entry].PROCADDRESS;
    // Address 4660 gives 52 here, then 18.
    table[2 * entry] = static_cast<char>(address % 256);
    table[2 * entry + 1] = static_cast<char>(address / 256);
  }
  return table;
}

}  // namespace halvorn
