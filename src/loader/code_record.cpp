// Code records ("P1"): data bytes appended to the store at PC.
#include "../loader_state.h"

namespace halvorn {

void LoaderState::LOADP1() {
  Routine routine(*this, "LOADP1");
  // The count covers the data bytes and the checksum byte together.
  const std::int32_t NRLOADBYTES = PACKHEX(3);
  CHECKSUM = NRLOADBYTES;
  // A count whose checksum field would lie past the line buffer can't be
  // a record this loader read whole.
  bool fieldsValid = NRLOADBYTES >= 0 && 2 * NRLOADBYTES + 4 <= MAXLINE;
  if (fieldsValid) {
    // Bytes that would reach past the store are summed but not stored; the
    // store check below then refuses the record.
    const bool fits = PC + NRLOADBYTES - 1 <= MAXSTORE + 1;
    // The sum and PC stay in locals for the loop: the byte writes to the
    // store could alias them and would push both through memory per byte.
    std::int32_t sum = CHECKSUM;
    std::int32_t at = PC;
    std::int32_t invalid = 0;  // negative once a field is not hexadecimal
    for (std::int32_t I = 1; I <= NRLOADBYTES - 1; ++I) {
      const std::int32_t field = PACKHEX(2 * I + 3);
      invalid |= field;
      const auto byte = static_cast<std::uint8_t>(field & 0xFF);
      if (fits) STORE[static_cast<std::size_t>(at)] = byte;
      sum += byte;
      ++at;
    }
    CHECKSUM = sum;
    PC = at;
    fieldsValid = invalid >= 0;
    RCHECKSUM = PACKHEX(2 * NRLOADBYTES + 3);
    fieldsValid = fieldsValid && RCHECKSUM >= 0;
  }
  if (!fieldsValid || !CHECKSUMOK()) RECORDERROR("Checksum error in P1 record ");
  // Made whatever the checksum found; keeps the top STACKMIN positions free.
  if (MAXSTORE - PC < STACKMIN) RECORDERROR("Store exhausted in P1 record ");
}

}  // namespace halvorn
