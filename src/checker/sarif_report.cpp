/*
 * Writes one SARIF log piece by piece: the first file begun writes the head with its rule table,
 * the end of each file writes its results, and finish closes the JSON. Between begin and end the
 * diagnostics gather in a list, beside the text of those lines whose bytes and characters differ,
 * because regions count characters and the checker counts bytes. A line's text must arrive through
 * lineRead before the diagnostics about it, or it is not kept. The work buffers text_ and scratch_
 * are shared by the methods and hold nothing between calls.
 */
#include "checker/sarif_report.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "checker/json_text.h"
#include "checker/message_text.h"
#include "checker/object_check.h"
#include "checker/utf8_sequence.h"
#include "diagnostics/diagnostic_message.h"

namespace halvorn::checker {

namespace {

constexpr std::string_view schema = "https://json.schemastore.org/sarif-2.1.0.json";

bool isSeparator(char c, std::string_view separators) { return separators.find(c) != std::string_view::npos; }

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// True when no byte of `text` has its top bit set; read a word at a time,
// since the SARIF log asks it of every line.
bool isAscii(std::string_view text) {
  // The bytes are ORed together, so a top bit set anywhere survives to the single test at the end;
  // empty text leaves 0 and counts as ASCII.
  std::uint64_t bits = 0;
  const auto wordAt = [&text](std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
  };
  // Shorter text cannot fill a word: wordAt would read past its end, and the size minus 8 below
  // would wrap around.
  if (text.size() < sizeof bits) {
    for (const char c : text) bits |= static_cast<unsigned char>(c);
  } else {
    // The last word may overlap the one before it.
    for (std::size_t at = 0; at + sizeof bits < text.size(); at += sizeof bits) bits |= wordAt(at);
    // For 20 bytes the loop reads words at 0 and 8, and this one at 12; for exactly 8 bytes this
    // is the only read.
    bits |= wordAt(text.size() - sizeof bits);
  }
  return (bits & 0x8080808080808080u) == 0;
}

// Works byte by byte, so a two-byte UTF-8 letter such as C3 A9 becomes %C3%A9. A colon is escaped
// too.
void appendPathBytes(std::string& out, std::string_view path, std::string_view separators) {
  constexpr char hexDigits[] = "0123456789ABCDEF";
  for (const char c : path) {
    if (isSeparator(c, separators)) {
      out += '/';
    } else if (isUnreserved(c)) {
      out += c;
    } else {
      // Without the cast a byte above 0x7F could be negative and index before the digits.
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += hexDigits[byte >> 4];
      out += hexDigits[byte & 0xF];
    }
  }
}

}  // namespace

// A share also begins with a single separator, so it has to be tested before the rooted name. A
// drive letter counts only where the system has more than one separator; elsewhere C:/a is a
// relative name and becomes C%3A/a.
void appendFileUri(std::string& out, std::string_view name, std::string_view separators) {
  const bool drive = name.size() >= 3 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
                     name[1] == ':' && isSeparator(name[2], separators) && separators.size() > 1;
  if (drive) {
    // C:\dir\a.obj: file:///C:/dir/a.obj
    out += "file:///";
    // Copied as it stands, since appendPathBytes would escape the drive's colon.
    out += name.substr(0, 2);
    appendPathBytes(out, name.substr(2), separators);
  } else if (name.size() >= 2 && isSeparator(name[0], separators) && isSeparator(name[1], separators)) {
    // A share, \\server\dir\a.obj: file://server/dir/a.obj
    out += "file:";
    // The name's own two separators become the slashes after the scheme.
    appendPathBytes(out, name, separators);
  } else if (!name.empty() && isSeparator(name[0], separators)) {
    out += "file://";
    appendPathBytes(out, name, separators);
  } else {
    appendPathBytes(out, name, separators);
  }
}

SarifReport::SarifReport(OutputBuffer& out, Platform& platform) : out_(out), platform_(platform) {}

// Leaves the results array open for appendResult to fill and finish to close.
void SarifReport::start() {
  started_ = true;
  text_ = "{\"$schema\":";
  appendJsonText(text_, schema);
  text_ += ",\"version\":\"2.1.0\",\"runs\":[{\"tool\":{\"driver\":{\"name\":\"halvornobjcheck\",\"version\":";
  appendJsonText(text_, HALVORN_VERSION);
  text_ += ",\"rules\":[";
  // The rules in the table's order: a result names its rule by its place.
  for (const diagnostics::DiagnosticRow& row : diagnostics::diagnosticTable) {
    if (&row != diagnostics::diagnosticTable.data()) text_ += ',';
    text_ += "{\"id\":";
    appendJsonText(text_, row.name);
    text_ += ",\"shortDescription\":{\"text\":";
    appendJsonText(text_, row.description);
    text_ += "},\"defaultConfiguration\":{\"level\":";
    appendJsonText(text_, severityName(row.severity));
    text_ += "}}";
  }
  // A viewer marks characters: the checker's byte columns are turned into
  // code points (appendResult).
  text_ += "]}},\"columnKind\":\"unicodeCodePoints\",\"results\":[";
  out_.write(text_);
}

// Resets what belongs to one file; firstResult_ and notifications_ carry on, as they concern the
// whole log.
void SarifReport::begin(std::string_view file, std::int32_t) {
  if (!started_) start();
  diagnostics_.clear();
  texts_.clear();
  readLine_ = 0;
  uri_.clear();
  // Standard input has no URI, so its location is a description instead; appendResult puts either
  // form between the same braces.
  if (file == standardInputName) {
    uri_ = "\"description\":{\"text\":\"standard input\"}";
    return;
  }
  scratch_.clear();
  appendFileUri(scratch_, platform_.ansiToUtf8(file), platform_.pathSeparators());
  uri_ = "\"uri\":";
  appendJsonText(uri_, scratch_);
}

void SarifReport::record(const RecordExplanation& record, bool afterStop) {
  diagnostics_.add(record, afterStop);
  // Empty text means that the last line's byte columns already count its characters.
  if (readText_.empty()) return;
  for (const Diagnostic& fault : record.faultList()) {
    if (fault.column > 0) keepText(record.line);
  }
}

void SarifReport::warning(const Diagnostic& warning) {
  diagnostics_.add(warning);
  if (warning.column > 0 && !readText_.empty()) keepText(warning.line);
}

void SarifReport::lineRead(std::int32_t line, std::string_view text) {
  readLine_ = line;
  // An ASCII line's characters are its bytes: only the other lines' text counts.
  if (isAscii(text)) {
    readText_.clear();
  } else {
    readText_.assign(text);
  }
}

void SarifReport::keepText(std::int32_t line) {
  // A diagnostic's line is the one just read, but for a Ctrl-Z that starts
  // a line, whose column 1 is its first character anyway.
  if (line != readLine_ || (!texts_.empty() && texts_.back().line == line)) return;
  // One entry serves all diagnostics of a line. Entries must stay in rising line order for the
  // binary search in appendResult.
  if (texts_.size() < DiagnosticList::limit) texts_.push_back({line, readText_});
}

void SarifReport::appendResult(const Diagnostic& diagnostic) {
  text_.clear();
  if (!firstResult_) text_ += ',';
  firstResult_ = false;
  text_ += "{\"ruleId\":";
  appendJsonText(text_, diagnostic.name());
  text_ += ",\"ruleIndex\":";
  // This index matches the log only because start writes the rules in table order.
  appendDecimal(text_, static_cast<std::int64_t>(diagnostics::rowIndex(diagnostic.code)));
  text_ += ",\"level\":";
  appendJsonText(text_, severityName(diagnostic.severity()));
  text_ += ",\"message\":{\"text\":";
  scratch_.clear();
  diagnostics::appendMarkedMessage(scratch_, diagnostic);
  appendJsonText(text_, scratch_);
  text_ += "},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{";
  text_ += uri_;
  text_ += "},\"region\":{\"startLine\":";
  appendDecimal(text_, diagnostic.line);
  // Column 0 means that the diagnostic has no field to point at, so the region is the line alone.
  if (diagnostic.column > 0) {
    // The characters of the line's text that the field's bytes touch.
    const auto kept = std::lower_bound(texts_.begin(), texts_.end(), diagnostic.line,
                                       [](const LineText& text, std::int32_t line) { return text.line < line; });
    std::string_view text;
    if (kept != texts_.end() && kept->line == diagnostic.line) text = kept->text;
    text_ += ",\"startColumn\":";
    appendDecimal(text_, charactersTouched(text, diagnostic.column));
    // SARIF's end column is the one after the region.
    text_ += ",\"endColumn\":";
    // An end column below the start is raised to it, so the region still spans one character.
    appendDecimal(text_, charactersTouched(text, std::max(diagnostic.endColumn, diagnostic.column)) + 1);
  }
  text_ += "}}}]}";
  out_.write(text_);
}

void SarifReport::end(const FileVerdict&) {
  diagnostics_.forEach([this](const Diagnostic& diagnostic) { appendResult(diagnostic); });
}

// The results array may still be open, so the notification waits here for finish.
void SarifReport::unreadable(std::string_view file, std::string_view why) {
  std::string notification = "{\"level\":\"error\",\"message\":{\"text\":";
  std::string text(file);
  text += ": ";
  text += why;
  appendJsonText(notification, platform_.ansiToUtf8(text));
  notification += "}}";
  notifications_.push_back(std::move(notification));
}

// A run that began no file still gets a head, and so a complete log. Only unreadable files make
// the run unsuccessful; faults found in object files do not.
void SarifReport::finish() {
  if (!started_) start();
  text_ = "],\"invocations\":[{\"executionSuccessful\":";
  text_ += notifications_.empty() ? "true" : "false";
  if (!notifications_.empty()) {
    text_ += ",\"toolExecutionNotifications\":[";
    for (std::size_t i = 0; i < notifications_.size(); ++i) {
      if (i > 0) text_ += ',';
      text_ += notifications_[i];
    }
    text_ += ']';
  }
  text_ += "}]}]}\n";
  out_.write(text_);
}

}  // namespace halvorn::checker
