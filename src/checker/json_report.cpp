/*
 * Builds a file's JSON object in calls that must come in order: begin opens it and the records
 * array, record adds one element, end closes the array and appends the lists, the verdict and the
 * entries. begin and end gather text in text_ and pass it on with write, while record fills the
 * output buffer directly, so text_ must be empty whenever a record arrives. Faults and warnings
 * collect in diagnostics_ until end walks it.
 */
#include "checker/json_report.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "checker/json_text.h"
#include "checker/message_text.h"
#include "diagnostics/diagnostic_message.h"
#include "format/decimal_text.h"
#include "format/record_layout.h"

namespace halvorn::checker {

namespace {

void appendNumberOrNull(std::string& out, std::int64_t value, bool present) {
  if (present) {
    appendDecimal(out, value);
  } else {
    out += "null";
  }
}

// The name goes out at its full width of SHLEN characters, whatever fills its tail.
void appendEntry(std::string& out, std::int64_t number, bool numbered, const std::array<char, SHLEN>& name,
                 std::int64_t address) {
  out += "{\"number\":";
  appendNumberOrNull(out, number, numbered);
  out += ",\"name\":";
  appendJsonText(out, std::string_view(name.data(), name.size()));
  out += ",\"address\":";
  appendDecimal(out, address);
  out += '}';
}

constexpr char hexDigits[] = "0123456789ABCDEF";

// JSON written straight into the output buffer's free room.
class InPlace {
 public:
  // Nothing here checks bounds: the caller must have reserved room at `at` for everything it will
  // write.
  explicit InPlace(char* at) : at_(at) {}
  template <std::size_t N>
  void literal(const char (&text)[N]) {
    // N counts the literal's closing NUL, which must not reach the output, hence N - 1.
    std::memcpy(at_, text, N - 1);
    at_ += N - 1;
  }
  void character(char c) { *at_++ = c; }
  void text(std::string_view piece) {
    std::memcpy(at_, piece.data(), piece.size());
    at_ += piece.size();
  }
  // The `length` characters at `text`, copied by a fixed-size move of all
  // N (the room is there, and a fixed move is no call).
  template <std::size_t N>
  void shortText(const std::array<char, N>& text, std::size_t length) {
    // With the text "42" in an array of 12, all 12 bytes are moved but at_ advances by 2, so the
    // next write covers the surplus. The room must therefore reach N bytes past at_, even for a
    // short text.
    std::memcpy(at_, text.data(), N);
    at_ += length;
  }
  void number(std::int64_t value) {
    // Lines, addresses and checksums: 32 bits, written by hand.
    if (value >= 0 && value <= 0xFFFFFFFF) {
      at_ = writeDecimal(at_, static_cast<std::uint32_t>(value));
    } else {
      // The longest 64-bit value, -9223372036854775808, has 20 characters, so the limit of 24 is
      // never what stops the conversion.
      at_ = std::to_chars(at_, at_ + 24, value).ptr;
    }
  }
  void numberOrNull(std::int64_t value, bool present) {
    if (present) {
      number(value);
    } else {
      literal("null");
    }
  }
  char* end() const { return at_; }

 private:
  char* at_;
};

}  // namespace

void JsonReport::begin(std::string_view file, std::int32_t loadAddress) {
  firstRecord_ = true;
  // With -1 here the first record cannot count as a successor in nextLineText: its line is
  // converted afresh instead of being derived from the last file's text.
  lineNumber_ = -1;
  diagnostics_.clear();
  text_ = "{\"file\":";
  appendJsonText(text_, platform_.ansiToUtf8(file));
  text_ += ",\"load_address\":";
  appendDecimal(text_, loadAddress);
  text_ += ",\"records\":[";
  // This must go out before the first record, which bypasses text_ and would otherwise land ahead
  // of the object's opening.
  write();
}

void JsonReport::record(const RecordExplanation& record, bool afterStop) {
  // The rare parts first, as text of their own: an entry, the faults.
  const bool plain = record.type != entryType && record.faultCount == 0;
  // These texts have to exist before room is asked for, because their sizes are part of the
  // request. A plain record neither counts nor writes them, so what an earlier record left there
  // does no harm.
  if (!plain) rareParts(record, afterStop);
  // The rest in place, by fixed-size moves: a large object file is one
  // record a line, and this is the JSON report's inner loop.
  InPlace out(out_.room(recordRoom + (plain ? 0 : entryText_.size() + errorText_.size())));
  if (!firstRecord_) out.character(',');
  firstRecord_ = false;
  out.literal("{\"line\":");
  nextLineText(record.line);
  out.shortText(lineText_, lineTextLength_);
  out.literal(",\"type\":\"P");
  out.character(record.type);
  out.literal("\",\"address\":");
  out.numberOrNull(record.address, record.address >= 0);
  out.literal(",\"bytes\":\"");
  // Two digits a byte, high half first: 0x3A gives "3A". They come out of recordRoom, so a longer
  // record would need that constant raised.
  for (std::int32_t i = 0; i < record.byteCount; ++i) {
    const std::uint8_t byte = record.bytes[static_cast<std::size_t>(i)];
    out.character(hexDigits[byte >> 4]);
    out.character(hexDigits[byte & 0xF]);
  }
  // Each literal here begins with the quote that closes "bytes".
  if (record.type == entryType) {
    out.literal("\",\"entry\":");
    out.text(entryText_);
    out.literal(",\"checksum\":{\"found\":");
  } else {
    out.literal("\",\"entry\":null,\"checksum\":{\"found\":");
  }
  out.numberOrNull(record.checksumFound, record.checksumFound >= 0);
  out.literal(",\"expected\":");
  out.numberOrNull(record.checksumExpected, record.checksumExpected >= 0);
  if (record.faultCount == 0) {
    if (afterStop) {
      out.literal("},\"error\":null,\"column\":null,\"after_stop\":true}");
    } else {
      out.literal("},\"error\":null,\"column\":null,\"after_stop\":false}");
    }
  } else {
    out.literal("},\"error\":");
    out.text(errorText_);
    out.literal(",\"column\":");
    // The error text covers all the faults, but the column is the first one's alone; zero or less
    // means that it has none.
    const std::int32_t column = record.faults[0].column;
    out.numberOrNull(column, column > 0);
    if (afterStop) {
      out.literal(",\"after_stop\":true}");
    } else {
      out.literal(",\"after_stop\":false}");
    }
  }
  // The room asked for was an upper bound; this tells the buffer where the text really ended.
  out_.used(out.end());
}

// Clears both texts even where it fills only one, since record adds up both sizes. A faulty entry
// record fills both.
void JsonReport::rareParts(const RecordExplanation& record, bool afterStop) {
  entryText_.clear();
  if (record.type == entryType) {
    appendEntry(entryText_, record.entryNumber, record.entryNumber >= 0, record.entryName, record.entryAddress);
  }
  errorText_.clear();
  if (record.faultCount > 0) {
    // One text for the whole record: its faults, as they were found.
    scratch_.clear();
    appendRecordError(scratch_, record);
    // The only place where a record's faults enter the list that end writes; record calls this
    // method for every faulty record.
    diagnostics_.add(record, afterStop);
    appendJsonText(errorText_, scratch_);
  }
}

// Counts up in the decimal text itself. From "199" the two nines become zeros and the 1 before
// them becomes 2, giving "200". This works only while lineText_ holds the text of lineNumber_, so
// the two must change together.
void JsonReport::nextLineText(std::int32_t line) {
  if (line == lineNumber_ + 1 && line > 0) {
    // The line after the last one: nearly always its last digit alone changes.
    std::size_t at = lineTextLength_;
    while (at > 0 && lineText_[at - 1] == '9') lineText_[--at] = '0';
    if (at == 0) {
      // All digits were nines: "999" is now "000", shifts right by one and gets a leading 1,
      // "1000". The old length is the count of bytes to move, and the increment then makes it the
      // new length.
      std::memmove(lineText_.data() + 1, lineText_.data(), lineTextLength_++);
      lineText_[0] = '1';
    } else {
      ++lineText_[at - 1];
    }
  } else {
    // The first record and any jump in the line numbers come here. A 32-bit number takes at most
    // 11 characters with its sign, so the array of 12 holds it.
    const char* const end = std::to_chars(lineText_.data(), lineText_.data() + lineText_.size(), line).ptr;
    lineTextLength_ = static_cast<std::size_t>(end - lineText_.data());
  }
  lineNumber_ = line;
}

void JsonReport::appendDiagnostic(const Diagnostic& diagnostic) {
  text_ += "{\"line\":";
  appendDecimal(text_, diagnostic.line);
  text_ += ",\"column\":";
  appendNumberOrNull(text_, diagnostic.column, diagnostic.column > 0);
  text_ += ",\"end_column\":";
  // Presence hangs on column, not endColumn, so both are null together.
  appendNumberOrNull(text_, diagnostic.endColumn, diagnostic.column > 0);
  text_ += ",\"severity\":\"";
  text_ += severityName(diagnostic.severity());
  text_ += "\",\"code\":\"";
  text_ += diagnostic.name();
  text_ += "\",\"message\":";
  scratch_.clear();
  diagnostics::appendMessage(scratch_, diagnostic);
  appendJsonText(text_, scratch_);
  text_ += diagnostic.afterStop ? ",\"after_stop\":true}" : ",\"after_stop\":false}";
}

// Walks the same list twice, first for "warnings" without the errors, then for "diagnostics" with
// everything, so a warning appears in both. Writing after each item keeps text_ from growing with
// the list.
void JsonReport::end(const FileVerdict& verdict) {
  text_ += "],\"warnings\":[";
  bool first = true;
  diagnostics_.forEach([this, &first](const Diagnostic& warning) {
    if (warning.severity() == Severity::error) return;
    if (!first) text_ += ',';
    first = false;
    text_ += "{\"line\":";
    appendDecimal(text_, warning.line);
    text_ += ",\"column\":";
    appendNumberOrNull(text_, warning.column, warning.column > 0);
    text_ += ",\"text\":";
    scratch_.clear();
    diagnostics::appendMessage(scratch_, warning);
    appendJsonText(text_, scratch_);
    text_ += '}';
    write();
  });

  text_ += "],\"diagnostics\":[";
  first = true;
  diagnostics_.forEach([this, &first](const Diagnostic& diagnostic) {
    if (!first) text_ += ',';
    first = false;
    appendDiagnostic(diagnostic);
    write();
  });

  const bool loads = verdict.verdict == Verdict::loads;
  text_ += "],\"loads\":";
  text_ += loads ? "true" : "false";
  text_ += ",\"failed_line\":";
  // Null for every verdict but refused, so a reader can tell a refusal from another failure to
  // load.
  appendNumberOrNull(text_, verdict.failedLine, verdict.verdict == Verdict::refused);
  text_ += ",\"loader_output\":[";
  for (std::size_t i = 0; i < verdict.loaderOutput.size(); ++i) {
    if (i > 0) text_ += ',';
    appendJsonText(text_, verdict.loaderOutput[i]);
  }
  text_ += "],\"image\":";
  if (loads) {
    text_ += "{\"first\":";
    appendDecimal(text_, verdict.imageFirst);
    text_ += ",\"last\":";
    appendDecimal(text_, verdict.imageLast);
    text_ += '}';
  } else {
    text_ += "null";
  }
  text_ += ",\"entries\":[";
  first = true;
  for (std::size_t number = 0; number < verdict.entries->set.size(); ++number) {
    if (!verdict.entries->set[number]) continue;
    // The comma depends on `first`, not on the number: where only entries 2 and 5 are set, 2 opens
    // the array and must have no comma before it.
    if (!first) text_ += ',';
    first = false;
    appendEntry(text_, static_cast<std::int64_t>(number), true, verdict.entries->name[number],
                verdict.entries->address[number]);
  }
  // The line break ends this file's object, so the next begin starts on a line of its own.
  text_ += "]}\n";
  write();
}

}  // namespace halvorn::checker
