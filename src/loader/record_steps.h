// The steps that apply a record to the image, one for each record type that
// changes it: each puts into the image what the record's fields, as the
// decode read them (loader/record_decode.h), say. Each tells whether the
// loader refuses the record; the load words the refusal from the record's
// facts. Inline: the record loop runs one for nearly every line.
#pragma once

#include "format/loader_limits.h"
#include "format/record_layout.h"
#include "loader/memory_image.h"
#include "loader/record_decode.h"

namespace halvorn {

// A code record ("P1"), its data bytes decoded into the store at PC already
// (readCodeFields into image.codeSpace()): PC past them.
inline bool LOADP1(const CodeFields& fields, MemoryImage& image) {
  image.placeCode(fields.pcAfter);
  // The store check is made whatever the checksum found.
  return fields.checksumFails() || fields.exhaustsStore();
}

// A fix-up record ("P2"): a 16-bit value, high byte first, at an offset
// from the load address.
inline bool LOADP2(const FixupFields& fields, MemoryImage& image) {
  if (fields.patches()) image.patch(fields.LOC, fields.high, fields.low);
  return fields.refused();
}

// A procedure entry record ("P4") in LINE: a procedure's number, name and
// entry address (PC) into the procedure table.
inline bool LOADP4(const EntryFields& fields, const STRNG& LINE, MemoryImage& image) {
  if (fields.fieldsValid) image.enter(fields.NRPROC, LINE.data() + entryNameColumn);
  return fields.refused();
}

}  // namespace halvorn
