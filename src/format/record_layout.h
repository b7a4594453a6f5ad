// The records of an object file, written down once: the record types, each
// type's fields by column, and the limits the loader holds them to. The one
// decode (loader/record_decode.h) and the object writer read them from here.
#pragma once

#include <cstdint>

#include "format/loader_limits.h"

namespace halvorn {

// Column 1 of every record; column 2 holds its type.
constexpr char RECORDMARK = 'P';
constexpr std::int32_t MARKCOLUMN = 1;
constexpr std::int32_t TYPECOLUMN = 2;
// A field is two hexadecimal characters, high digit first.
constexpr std::int32_t FIELDWIDTH = 2;

// The record types, as column 2 spells them.
constexpr char CODETYPE = '1';   // code bytes appended to the store at PC
constexpr char FIXUPTYPE = '2';  // a 16-bit value patched into the store
constexpr char ENTRYTYPE = '4';  // a procedure's number, name and entry address
constexpr char ENDTYPE = '9';    // the end of the object: nothing further is read

// True for the characters of column 2 that make a record.
constexpr bool isRecordType(char type) {
  return type == CODETYPE || type == FIXUPTYPE || type == ENTRYTYPE || type == ENDTYPE;
}

// Code record: the count (data bytes and checksum byte together), then the
// data bytes, then the checksum.
constexpr std::int32_t CODECOUNTCOLUMN = 3;
constexpr std::int32_t CODEDATACOLUMN = 5;
// Column of data byte `k` (from 1).
constexpr std::int32_t codeByteColumn(std::int32_t k) { return 2 * k + 3; }
// Column of the checksum of a record of count `count`.
constexpr std::int32_t codeChecksumColumn(std::int32_t count) { return 2 * count + 3; }
// The largest count whose checksum field still ends within the line buffer.
constexpr std::int32_t MAXCOUNT = (MAXLINE - 4) / 2;
constexpr std::int32_t MAXDATABYTES = MAXCOUNT - 1;
// True when a count read as `count` (-1 when not hexadecimal) gives fields
// that all lie within the line buffer.
constexpr bool codeCountFits(std::int32_t count) { return count >= 0 && count <= MAXCOUNT; }
static_assert(codeChecksumColumn(MAXCOUNT) + FIELDWIDTH - 1 <= MAXLINE);
static_assert(codeChecksumColumn(MAXCOUNT + 1) + FIELDWIDTH - 1 > MAXLINE);
// The highest PC a code record may leave: the top STACKMIN positions stay free.
constexpr std::int32_t MAXCODEPC = MAXSTORE - STACKMIN;
// The store check, made for every code record whatever its fields held.
constexpr bool storeExhausted(std::int32_t pc) { return MAXSTORE - pc < STACKMIN; }

// Fix-up record: offset from the load address (high, low), value (high,
// low), checksum. The value is stored high byte first at the offset.
constexpr std::int32_t FIXUPOFFSETHIGHCOLUMN = 3;
constexpr std::int32_t FIXUPOFFSETLOWCOLUMN = 5;
constexpr std::int32_t FIXUPVALUEHIGHCOLUMN = 7;
constexpr std::int32_t FIXUPVALUELOWCOLUMN = 9;
constexpr std::int32_t FIXUPCHECKSUMCOLUMN = 11;
// The store position of a fix-up's offset fields.
constexpr std::int32_t fixupPosition(std::int32_t high, std::int32_t low, std::int32_t loadAddress) {
  return high * 256 + low + loadAddress;
}
// True when both bytes of a fix-up at `position` lie within the store.
constexpr bool fixupInStore(std::int32_t position) { return position >= 0 && position + 1 <= MAXSTORE; }

// Procedure entry record: the number, the name (SHLEN characters taken as
// they stand, their character codes summed), the checksum.
constexpr std::int32_t ENTRYNUMBERCOLUMN = 3;
constexpr std::int32_t ENTRYNAMECOLUMN = 5;
constexpr std::int32_t ENTRYCHECKSUMCOLUMN = ENTRYNAMECOLUMN + SHLEN;
// True when a number read as `number` (-1 when not hexadecimal) names an
// entry of the procedure table.
constexpr bool procedureNumberValid(std::int32_t number) { return number >= 0 && number <= MAXPROC; }

// The last column a record of `type` reads, the checksum's second; for a
// code record, of count `count`.
constexpr std::int32_t lastRecordColumn(char type, std::int32_t count) {
  switch (type) {
    case CODETYPE: return codeChecksumColumn(count) + FIELDWIDTH - 1;
    case FIXUPTYPE: return FIXUPCHECKSUMCOLUMN + FIELDWIDTH - 1;
    case ENTRYTYPE: return ENTRYCHECKSUMCOLUMN + FIELDWIDTH - 1;
    default: return TYPECOLUMN;
  }
}

}  // namespace halvorn
