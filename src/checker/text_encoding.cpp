#include "checker/text_encoding.h"

#include "format/record_layout.h"

namespace halvorn::checker {

namespace {

constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view littleEndianMark = "\xFF\xFE";
constexpr std::string_view bigEndianMark = "\xFE\xFF";
// Two characters: one byte that is a NUL beside another tells nothing.
constexpr std::size_t utf16Seen = 4;

bool isAsciiText(char c) { return c == '\t' || c == '\n' || c == '\r' || (c >= ' ' && c < 127); }

// True when `head` starts with UTF-16 text of ASCII characters, low byte
// first where `littleEndian`, high byte first otherwise.
bool startsUtf16(std::string_view head, bool littleEndian) {
  for (std::size_t i = 0; i < utf16Seen; ++i) {
    const bool low = (i % 2 == 0) == littleEndian;
    if (low ? !isAsciiText(head[i]) : head[i] != '\0') return false;
  }
  return true;
}

Diagnostic utf16Warning(bool bigEndian) {
  return diagnostics::makeDiagnostic<DiagnosticCode::utf16Text>({1}, diagnostics::arg<"bigEndian">(bigEndian));
}

}  // namespace

std::optional<Diagnostic> encodingWarning(std::string_view head) {
  if (head.starts_with(utf8Mark)) {
    // The record that the loader would have read without the mark.
    const std::string_view after = head.substr(utf8Mark.size());
    const bool record = after.size() >= 2 && after[0] == recordMark && isRecordType(after[1]);
    // Of the whole line, which is what is lost: the mark itself shows in no editor.
    return diagnostics::makeDiagnostic<DiagnosticCode::byteOrderMark>({1},
                                                                      diagnostics::arg<"type">(record ? after[1] : 0));
  }
  if (head.starts_with(littleEndianMark) || head.starts_with(bigEndianMark)) {
    return utf16Warning(head.starts_with(bigEndianMark));
  }
  if (head.size() < utf16Seen) return std::nullopt;
  for (const bool littleEndian : {true, false}) {
    if (startsUtf16(head, littleEndian)) return utf16Warning(!littleEndian);
  }
  return std::nullopt;
}

}  // namespace halvorn::checker
