// The records of an object file, written down once: the record types, each
// type's fields by column, and the limits the loader holds them to. The one
// decode (loader/record_decode.h) and the object writer read them from here.
#pragma once

#include <cstdint>

#include "format/loader_limits.h"

namespace halvorn {

// Column 1 of every record; column 2 holds its type.
constexpr char recordMark = 'P';
constexpr std::int32_t markColumn = 1;
constexpr std::int32_t typeColumn = 2;
// A field is two hexadecimal characters, high digit first.
constexpr std::int32_t fieldWidth = 2;

// The record types, as column 2 spells them.
constexpr char codeType = '1';   // code bytes appended to the store at PC
constexpr char fixupType = '2';  // a 16-bit value patched into the store
constexpr char entryType = '4';  // a procedure's number, name and entry address
constexpr char endType = '9';    // the end of the object: nothing further is read

// True for the characters of column 2 that make a record.
constexpr bool isRecordType(char type) {
  return type == codeType || type == fixupType || type == entryType || type == endType;
}

// Code record: the count (data bytes and checksum byte together), then the
// data bytes, then the checksum.
constexpr std::int32_t codeCountColumn = 3;
constexpr std::int32_t codeDataColumn = 5;
// Column of data byte `k` (from 1).
constexpr std::int32_t codeByteColumn(std::int32_t k) { return 2 * k + 3; }
// Column of the checksum of a record of count `count`.
constexpr std::int32_t codeChecksumColumn(std::int32_t count) { return 2 * count + 3; }
// The largest count whose checksum field still ends within the line buffer.
constexpr std::int32_t maxCount = (MAXLINE - 4) / 2;
constexpr std::int32_t maxDataBytes = maxCount - 1;
// True when a count read as `count` (-1 when not hexadecimal) gives fields
// that all lie within the line buffer.
constexpr bool codeCountFits(std::int32_t count) { return count >= 0 && count <= maxCount; }
static_assert(codeChecksumColumn(maxCount) + fieldWidth - 1 <= MAXLINE);
static_assert(codeChecksumColumn(maxCount + 1) + fieldWidth - 1 > MAXLINE);
// The highest PC a code record may leave: the top STACKMIN positions stay free.
constexpr std::int32_t maxCodePc = MAXSTORE - STACKMIN;
// The store check, made for every code record whatever its fields held.
constexpr bool storeExhausted(std::int32_t pc) { return MAXSTORE - pc < STACKMIN; }

// Fix-up record: offset from the load address (high, low), value (high,
// low), checksum. The value is stored high byte first at the offset.
constexpr std::int32_t fixupOffsetHighColumn = 3;
constexpr std::int32_t fixupOffsetLowColumn = 5;
constexpr std::int32_t fixupValueHighColumn = 7;
constexpr std::int32_t fixupValueLowColumn = 9;
constexpr std::int32_t fixupChecksumColumn = 11;
// The store position of a fix-up's offset fields.
constexpr std::int32_t fixupPosition(std::int32_t high, std::int32_t low, std::int32_t loadAddress) {
  return high * 256 + low + loadAddress;
}
// True when both bytes of a fix-up at `position` lie within the store.
constexpr bool fixupInStore(std::int32_t position) { return position >= 0 && position + 1 <= MAXSTORE; }

// Procedure entry record: the number, the name (SHLEN characters taken as
// they stand, their character codes summed), the checksum.
constexpr std::int32_t entryNumberColumn = 3;
constexpr std::int32_t entryNameColumn = 5;
constexpr std::int32_t entryChecksumColumn = entryNameColumn + SHLEN;
// True when a number read as `number` (-1 when not hexadecimal) names an
// entry of the procedure table.
constexpr bool procedureNumberValid(std::int32_t number) { return number >= 0 && number <= MAXPROC; }

// The last column a record of `type` reads, the checksum's second; for a
// code record, of count `count`.
constexpr std::int32_t lastRecordColumn(char type, std::int32_t count) {
  switch (type) {
    case codeType: return codeChecksumColumn(count) + fieldWidth - 1;
    case fixupType: return fixupChecksumColumn + fieldWidth - 1;
    case entryType: return entryChecksumColumn + fieldWidth - 1;
    default: return typeColumn;
  }
}

}  // namespace halvorn
