#include "checker/message_text.h"

#include <charconv>

#include "format/record_layout.h"
#include "format/hex_text.h"
#include "format/loader_limits.h"

namespace halvorn::checker {

namespace {

void appendHexByte(std::string& out, std::uint8_t byte) {
  const auto digits = upperHexDigits<2>(byte);
  out.append(digits.data(), digits.size());
}

void appendCharacter(std::string& out, std::int64_t code) {
  if (code == ' ') {
    out += "a blank";
  } else if (code > ' ' && code < 127) {
    out += '\'';
    out += static_cast<char>(code);
    out += '\'';
  } else {
    out += "character code ";
    appendDecimal(out, code);
  }
}

void appendField(std::string& out, const Fault& fault) {
  switch (fault.field) {
    case Field::count: out += "the count"; break;
    case Field::dataByte:
      out += "data byte ";
      appendDecimal(out, fault.fieldIndex);
      break;
    case Field::checksum: out += "the checksum"; break;
    case Field::offset: out += "the offset"; break;
    case Field::value: out += "the value"; break;
    case Field::number: out += "the procedure number"; break;
    case Field::name: out += "the name"; break;
  }
}

void appendByteCount(std::string& out, std::int64_t count) {
  appendDecimal(out, count);
  out += count == 1 ? " byte" : " bytes";
}

void appendRange(std::string& out, std::int64_t first, std::int64_t last) {
  appendAddress(out, first);
  out += "..";
  appendAddress(out, last);
}

void appendCodeSummary(std::string& out, const RecordExplanation& record) {
  if (!record.fieldsRead) {
    out += "P1 code record";
    if (record.address >= 0) {
      out += " at ";
      appendAddress(out, record.address);
    }
    return;
  }
  out += "P1 ";
  appendByteCount(out, record.byteCount);
  for (std::int32_t i = 0; i < record.byteCount; ++i) {
    out += ' ';
    appendHexByte(out, record.bytes[static_cast<std::size_t>(i)]);
  }
  out += " at ";
  if (record.byteCount > 1) {
    appendRange(out, record.address, record.lastAddress);
  } else {
    appendAddress(out, record.address);
  }
}

// Where another count would make the record load: what its fields would
// then give, which is what the line holds as its checksum.
void appendOtherCount(std::string& out, const Fault& fault) {
  const CountThatChecks& other = fault.otherCount;
  if (other.count == 0) return;
  out += " (with count $";
  appendHexByte(out, static_cast<std::uint8_t>(other.count));
  out += " the fields would give $";
  appendHexByte(out, static_cast<std::uint8_t>(other.checksum));
  out += ", the checksum in columns ";
  appendDecimal(out, codeChecksumColumn(other.count));
  out += '-';
  appendDecimal(out, lastRecordColumn(codeType, other.count));
  out += ")";
}

}  // namespace

void appendDecimal(std::string& out, std::int64_t value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void appendAddress(std::string& out, std::int64_t value) {
  // Four digits at least, as the loader writes an address; more only for a
  // position past the store.
  const auto digits = upperHexDigits<16>(static_cast<std::uint64_t>(value));
  std::size_t first = 0;
  while (first < digits.size() - 4 && digits[first] == '0') ++first;
  out += '$';
  out.append(digits.data() + first, digits.size() - first);
}

void appendQuoted(std::string& out, std::string_view bytes) {
  out += '"';
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code >= ' ' && code < 127) {
      out += c;
    } else {
      out += "\\x";
      appendHexByte(out, code);
    }
  }
  out += '"';
}

void appendRecordSummary(std::string& out, const RecordExplanation& record) {
  switch (record.type) {
    case codeType: appendCodeSummary(out, record); break;
    case fixupType:
      if (!record.fieldsRead) {
        out += "P2 fix-up record";
        break;
      }
      out += "P2 value $";
      appendHexByte(out, record.bytes[0]);
      appendHexByte(out, record.bytes[1]);
      out += " at ";
      appendRange(out, record.address, record.lastAddress);
      break;
    case entryType:
      if (!record.fieldsRead) {
        out += "P4 procedure entry record";
        break;
      }
      out += "P4 entry ";
      appendDecimal(out, record.entryNumber);
      out += ' ';
      appendQuoted(out, std::string_view(record.entryName.data(), record.entryName.size()));
      out += " at ";
      appendAddress(out, record.entryAddress);
      break;
    default: out += "P9 end record"; break;
  }
}

void appendFaultText(std::string& out, const Fault& fault) {
  switch (fault.kind) {
    case FaultKind::notHex:
      appendCharacter(out, fault.value);
      out += " in ";
      appendField(out, fault);
      out += " is not a hexadecimal digit";
      if (fault.field == Field::checksum) {
        out += "; the fields give $";
        appendHexByte(out, static_cast<std::uint8_t>(fault.limit));
      }
      appendOtherCount(out, fault);
      break;
    case FaultKind::cutShort:
      out += "record cut short: it needs ";
      appendDecimal(out, fault.value);
      out += " columns, the line holds ";
      appendDecimal(out, fault.limit);
      appendOtherCount(out, fault);
      break;
    case FaultKind::countZero:
      out += "count $00 makes the count its own checksum, which never matches; a record without data bytes has "
             "count $01";
      break;
    case FaultKind::countTooLarge:
      out += "count $";
      appendHexByte(out, static_cast<std::uint8_t>(fault.value));
      out += " puts the checksum in columns ";
      appendDecimal(out, codeChecksumColumn(static_cast<std::int32_t>(fault.value)));
      out += '-';
      appendDecimal(out, lastRecordColumn(codeType, static_cast<std::int32_t>(fault.value)));
      out += ", past column ";
      appendDecimal(out, MAXLINE);
      out += "; the largest count is $";
      appendHexByte(out, static_cast<std::uint8_t>(fault.limit));
      break;
    case FaultKind::checksumMismatch:
      out += "checksum $";
      appendHexByte(out, static_cast<std::uint8_t>(fault.value));
      out += ", but the fields give $";
      appendHexByte(out, static_cast<std::uint8_t>(fault.limit));
      appendOtherCount(out, fault);
      break;
    case FaultKind::outsideStore:
      out += "fix-up at ";
      appendRange(out, fault.value, fault.value + 1);
      out += " reaches outside the store: ";
      appendAddress(out, fault.limit);
      out += " is past its last position ";
      appendAddress(out, MAXSTORE);
      break;
    case FaultKind::procedureTooHigh:
      out += "procedure number $";
      appendHexByte(out, static_cast<std::uint8_t>(fault.value));
      out += " (";
      appendDecimal(out, fault.value);
      out += ") is above ";
      appendDecimal(out, fault.limit);
      break;
    case FaultKind::storeExhausted:
      if (fault.fieldIndex > 0) {
        out += "store exhausted: the record's bytes end at ";
        appendAddress(out, fault.value - 1);
        out += " and leave PC at ";
      } else {
        out += "store exhausted: PC is at ";
      }
      appendAddress(out, fault.value);
      out += "; the loader keeps the top ";
      appendDecimal(out, STACKMIN);
      out += " store positions, ";
      appendRange(out, fault.limit + 1, MAXSTORE);
      out += ", free, so PC may be at most ";
      appendAddress(out, fault.limit);
      break;
  }
}

void appendWarningText(std::string& out, const Warning& warning) {
  switch (warning.kind) {
    case WarningKind::lowerCaseP: out += "'p' in lower case: not a record, passed over"; break;
    case WarningKind::blanksBeforeType: out += "blanks before the record type: not a record, passed over"; break;
    case WarningKind::unknownType:
      out += "no record type P";
      out += static_cast<char>(warning.value);
      out += ": passed over";
      break;
    case WarningKind::textAfterRecord:
      appendDecimal(out, warning.value);
      out += warning.value == 1 ? " character" : " characters";
      out += " after the checksum field ignored";
      if (warning.extra > 0) {
        out += " (";
        appendDecimal(out, warning.extra);
        out += " past column ";
        appendDecimal(out, MAXLINE);
        out += ')';
      }
      break;
    case WarningKind::linesAfterEnd:
      if (warning.value > warning.line) {
        out += "lines ";
        appendDecimal(out, warning.line);
        out += "..";
        appendDecimal(out, warning.value);
        out += " after the end record are never read";
      } else {
        out += "line ";
        appendDecimal(out, warning.line);
        out += " after the end record is never read";
      }
      break;
    case WarningKind::textAfterCtrlZ: out += "Ctrl-Z ends the object file: what follows it is never read"; break;
    case WarningKind::procedureTwice:
      out += "procedure ";
      appendDecimal(out, warning.value);
      out += " was set on line ";
      appendDecimal(out, warning.extra);
      out += " already: this record replaces it";
      break;
    case WarningKind::fixupPastImage:
      out += "fix-up at ";
      appendRange(out, warning.value, warning.value + 1);
      out += warning.value > warning.extra ? " lies past" : ": its low byte lies past";
      out += " the image's last position ";
      appendAddress(out, warning.extra);
      out += ", not in the image file";
      if (warning.count > 1) {
        out += " (";
        appendDecimal(out, warning.count);
        out += " fix-ups of this position, the first here)";
      }
      break;
    case WarningKind::storeExhaustedLater:
      appendDecimal(out, warning.value);
      out += warning.value == 1 ? " later code record (line " : " later code records (up to line ";
      appendDecimal(out, warning.extra);
      out += ") would not fit the store either";
      break;
    case WarningKind::noEndRecord: out += "no end record (P9): the end of the file ends the object"; break;
    case WarningKind::byteOrderMark:
      out += "a UTF-8 byte order mark starts line 1: the loader passes over the line";
      if (warning.value != 0) {
        out += " and so loses its P";
        out += static_cast<char>(warning.value);
        out += " record";
      } else {
        out += " (no record follows the mark)";
      }
      out += "; save the file without the mark";
      break;
    case WarningKind::utf16Text:
      out += warning.value != 0 ? "UTF-16 text (big-endian)" : "UTF-16 text (little-endian)";
      out += ": the loader reads it byte by byte and finds no record in it; save the file as ASCII or UTF-8";
      break;
    case WarningKind::notInEncoding: {
      out += "U+";
      const std::size_t digits = warning.value > 0xFFFF ? (warning.value > 0xFFFFF ? 6 : 5) : 4;
      for (std::size_t shift = digits * 4; shift > 0; shift -= 4) out += "0123456789ABCDEF"[(warning.value >> (shift - 4)) & 0xF];
      if (warning.count > 1) {
        out += " and ";
        appendDecimal(out, warning.count - 1);
        out += warning.count == 2 ? " more character of this line are" : " more characters of this line are";
      } else {
        out += " is";
      }
      out += " not in the file's encoding: checked as \"?\", and no fix is offered on the line";
      break;
    }
    case WarningKind::moreWarnings:
      appendDecimal(out, warning.value);
      out += " more warnings not listed";
      break;
  }
}

std::int32_t warningEndColumn(const Warning& warning) {
  switch (warning.kind) {
    case WarningKind::lowerCaseP:
    case WarningKind::blanksBeforeType: return warning.column + 1;  // the mark and the type
    case WarningKind::unknownType:
    case WarningKind::textAfterCtrlZ: return warning.column;
    case WarningKind::textAfterRecord: return static_cast<std::int32_t>(warning.column + warning.value - 1);
    case WarningKind::notInEncoding: return static_cast<std::int32_t>(warning.extra);
    default: return 0;
  }
}

void appendEntryCount(std::string& out, const EntryTable& entries) {
  std::int64_t count = 0;
  for (const bool set : entries.set) count += set ? 1 : 0;
  appendDecimal(out, count);
  out += count == 1 ? " procedure entry" : " procedure entries";
}

}  // namespace halvorn::checker
