/*
 * Turns a filled-in record explanation, entry table or verdict into English, appending to the
 * caller's string so that longer texts are built piece by piece. Record summaries turn on
 * fieldsRead: without it they name just the kind of record, and a code record's address if known,
 * because the other fields may be unset or partial. The faults and values are taken as they stand
 * and not judged again.
 */
#include "checker/message_text.h"

#include "diagnostics/diagnostic_message.h"
#include "format/record_layout.h"

namespace halvorn::checker {

namespace {

using diagnostics::appendHexByte;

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
    // A count of 0 or a bad data byte still leaves an address; a count that is unreadable or too
    // large leaves none.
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
  // A count field of 1 covers the checksum alone, so byteCount can be 0 here. lastAddress is then
  // not set, and the start address stands by itself.
  if (record.byteCount > 1) {
    appendRange(out, record.address, record.lastAddress);
  } else {
    appendAddress(out, record.address);
  }
}

}  // namespace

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

void appendRecordError(std::string& out, const RecordExplanation& record) {
  for (const Diagnostic& fault : record.faultList()) {
    // The first fault is known by its address in the array, which keeps the separator between
    // messages and off the front.
    if (&fault != record.faults.data()) out += "; ";
    diagnostics::appendMessage(out, fault);
  }
}

void appendEntryCount(std::string& out, const EntryTable& entries) {
  std::int64_t count = 0;
  for (const bool set : entries.set) count += set ? 1 : 0;
  appendDecimal(out, count);
  out += count == 1 ? " procedure entry" : " procedure entries";
}

void appendVerdictSummary(std::string& out, const FileVerdict& verdict) {
  if (verdict.verdict == Verdict::unreadable) return;
  if (verdict.verdict == Verdict::refused) {
    out += "refused: line ";
    appendDecimal(out, verdict.failedLine);
    out += " fails its check";
    return;
  }
  out += "loads: image ";
  appendAddress(out, verdict.imageFirst);
  out += "..";
  appendAddress(out, verdict.imageLast);
  out += " (";
  // Both ends belong to the image, hence the + 1: $2FA3..$2FA6 is 4 bytes.
  appendDecimal(out, verdict.imageLast - verdict.imageFirst + 1);
  out += verdict.imageLast == verdict.imageFirst ? " byte), " : " bytes), ";
  appendEntryCount(out, *verdict.entries);
}

}  // namespace halvorn::checker
