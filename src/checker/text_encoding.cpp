#include "checker/text_encoding.h"

#include "loader/record_layout.h"

namespace halvorn::checker {

namespace {

constexpr std::string_view UTF8MARK = "\xEF\xBB\xBF";
constexpr std::string_view LITTLEENDIANMARK = "\xFF\xFE";
constexpr std::string_view BIGENDIANMARK = "\xFE\xFF";
// Two characters: one byte that is a NUL beside another tells nothing.
constexpr std::size_t UTF16SEEN = 4;

bool isAsciiText(char c) { return c == '\t' || c == '\n' || c == '\r' || (c >= ' ' && c < 127); }

// True while `head` could start UTF-16 text of ASCII characters, low byte
// first where `littleEndian`, high byte first otherwise.
bool couldBeUtf16(std::string_view head, bool littleEndian) {
  for (std::size_t i = 0; i < head.size() && i < UTF16SEEN; ++i) {
    const bool low = (i % 2 == 0) == littleEndian;
    if (low ? !isAsciiText(head[i]) : head[i] != '\0') return false;
  }
  return true;
}

Warning utf16Warning(bool bigEndian, bool marked) {
  return {WarningKind::UTF16TEXT, 1, 0, bigEndian ? 1 : 0, marked ? 1 : 0};
}

}  // namespace

EncodingJudgement judgeEncoding(std::string_view head, bool whole) {
  if (head.starts_with(UTF8MARK)) {
    // The record that the loader would have read without the mark.
    const std::string_view after = head.substr(UTF8MARK.size());
    if (!whole && after.size() < 2 && (after.empty() || after[0] == RECORDMARK)) return {};
    const bool record = after.size() >= 2 && after[0] == RECORDMARK && isRecordType(after[1]);
    return {true, Warning{WarningKind::BYTEORDERMARK, 1, 1, record ? after[1] : 0}};
  }
  if (head.starts_with(LITTLEENDIANMARK) || head.starts_with(BIGENDIANMARK)) {
    return {true, utf16Warning(head.starts_with(BIGENDIANMARK), true)};
  }
  // A mark that may still come.
  const bool markMayFollow = UTF8MARK.starts_with(head) || LITTLEENDIANMARK.starts_with(head) ||
                             BIGENDIANMARK.starts_with(head);
  if (!whole && markMayFollow) return {};
  for (const bool littleEndian : {true, false}) {
    if (!couldBeUtf16(head, littleEndian)) continue;
    if (head.size() >= UTF16SEEN) return {true, utf16Warning(!littleEndian, false)};
    if (!whole) return {};
  }
  return {true, std::nullopt};
}

void EncodingReport::judge(bool atEnd) {
  if (judged_) return;
  const EncodingJudgement judgement = judgeEncoding(world_.fileHead(), atEnd || world_.readToEnd());
  if (!judgement.decided) return;
  judged_ = true;
  if (judgement.warning) report_.warning(*judgement.warning);
}

}  // namespace halvorn::checker
