/*
 * Converts between the client's UTF-8 text and the bytes of a file in a chosen encoding. Encoding
 * decodes one character at a time and finds its byte by binary search in a reversed code page,
 * built at compile time; decoding indexes the code page directly. While it encodes, encodeText
 * also notes each line whose characters have no byte, in loader lines and columns. Setting names
 * are normalized before they are matched.
 */
#include "lsp/file_encoding.h"

#include <algorithm>
#include <array>
#include <utility>

#include "checker/utf8_sequence.h"
#include "lsp/code_pages.h"

namespace halvorn::lsp {

namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr char unheldByte = '?';

// The names that settings give, spelled as fileEncodingNamed compares them.
constexpr std::pair<std::string_view, FileEncoding> spellings[] = {
    {"utf8", FileEncoding::utf8},
    {"latin1", FileEncoding::latin1},
    {"iso88591", FileEncoding::latin1},
    {"windows1250", FileEncoding::windows1250},
    {"windows1251", FileEncoding::windows1251},
    {"windows1252", FileEncoding::windows1252},
    {"windows1253", FileEncoding::windows1253},
    {"windows1254", FileEncoding::windows1254},
    {"windows1255", FileEncoding::windows1255},
    {"windows1256", FileEncoding::windows1256},
    {"windows1257", FileEncoding::windows1257},
    {"windows1258", FileEncoding::windows1258},
    {"cp1250", FileEncoding::windows1250},
    {"cp1251", FileEncoding::windows1251},
    {"cp1252", FileEncoding::windows1252},
    {"cp1253", FileEncoding::windows1253},
    {"cp1254", FileEncoding::windows1254},
    {"cp1255", FileEncoding::windows1255},
    {"cp1256", FileEncoding::windows1256},
    {"cp1257", FileEncoding::windows1257},
    {"cp1258", FileEncoding::windows1258},
};

// Indexed by the enum's value, so the order must follow FileEncoding; the assertion ties the count
// to its last member.
constexpr std::string_view names[] = {
    "utf-8",        "latin-1",      "windows-1250", "windows-1251", "windows-1252", "windows-1253",
    "windows-1254", "windows-1255", "windows-1256", "windows-1257", "windows-1258",
};
static_assert(std::size(names) == static_cast<std::size_t>(FileEncoding::windows1258) + 1);

// A code page's characters in order, each with its byte: the look-up from
// character to byte.
struct ByteOf {
  char16_t character;
  std::uint8_t byte;
};
using ReverseCodePage = std::array<ByteOf, 128>;

// Sorts the upper half by character for byteOf's binary search. Bytes without a character carry 0
// and so gather at the front, where no look-up past ASCII matches them.
constexpr ReverseCodePage reverseOf(const CodePage& page) {
  ReverseCodePage reverse{};
  for (std::size_t i = 0; i < page.upper.size(); ++i) {
    // By insertion: a sort that runs at compile time on every compiler.
    const ByteOf entry{page.upper[i], static_cast<std::uint8_t>(0x80 + i)};
    std::size_t at = i;
    // Shifts greater characters up one place until the new entry fits; the test of `at` comes
    // first so that index -1 is never read.
    while (at > 0 && reverse[at - 1].character > entry.character) {
      reverse[at] = reverse[at - 1];
      --at;
    }
    reverse[at] = entry;
  }
  return reverse;
}

constexpr std::array<ReverseCodePage, codePageCount> reverseCodePages = [] {
  std::array<ReverseCodePage, codePageCount> all{};
  for (std::size_t i = 0; i < codePageCount; ++i) all[i] = reverseOf(windowsCodePages[i]);
  return all;
}();

// Valid from windows1250 on: windows1252 gives 2. UTF-8 and Latin-1 would wrap around to a huge
// index, so callers must deal with them first.
std::size_t codePageIndex(FileEncoding encoding) {
  return static_cast<std::size_t>(encoding) - static_cast<std::size_t>(FileEncoding::windows1250);
}

// The byte of `character` in `encoding` (not UTF-8), or -1 where it has none.
int byteOf(char32_t character, FileEncoding encoding) {
  if (character < 0x80) return static_cast<int>(character);
  if (encoding == FileEncoding::latin1) return character <= 0xFF ? static_cast<int>(character) : -1;
  // 0 marks a byte without a character: no character is 0 past ASCII.
  if (character > 0xFFFF) return -1;
  const ReverseCodePage& reverse = reverseCodePages[codePageIndex(encoding)];
  // Narrowing to 16 bits is sound only after the range test above: U+1F600 would otherwise be
  // looked up as U+F600.
  const auto found = std::lower_bound(reverse.begin(), reverse.end(), static_cast<char16_t>(character),
                                      [](const ByteOf& entry, char16_t wanted) { return entry.character < wanted; });
  // The search stops at the first character not less than the wanted one, which may be a greater
  // one, hence the equality test.
  return found != reverse.end() && found->character == character ? found->byte : -1;
}

char32_t characterOf(unsigned char byte, FileEncoding encoding) {
  if (byte < 0x80 || encoding == FileEncoding::latin1) return byte;
  const char16_t character = windowsCodePages[codePageIndex(encoding)].upper[byte - 0x80u];
  return character == 0 ? replacement : character;
}

// The character that the UTF-8 sequence of `length` bytes at `text` holds.
char32_t decodeSequence(std::string_view text, std::size_t length) {
  // Goes through unsigned char, as a signed char of 0x80 or more would spread its sign bit into
  // the higher bits.
  const auto byte = [&text](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  switch (length) {
    case 1: return byte(0);
    // For C3 A9: 0x03 shifted by 6 is 0xC0, and with 0x29 that makes U+00E9.
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    // Takes a length of 4; the caller must not pass 0.
    default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
  }
}

void appendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    // Every code page's character lies in the first plane.
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

}  // namespace

std::optional<FileEncoding> fileEncodingNamed(std::string_view name) {
  std::string spelled;
  for (const char c : name) {
    if (c == '-' || c == '_') continue;
    // Lowers ASCII letters only, whatever the locale: "ISO-8859_1" becomes "iso88591".
    spelled += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (spelled.size() > 16) return std::nullopt;  // longer than every name
  }
  for (const auto& [spelling, encoding] : spellings) {
    if (spelled == spelling) return encoding;
  }
  return std::nullopt;
}

std::string_view fileEncodingName(FileEncoding encoding) { return names[static_cast<std::size_t>(encoding)]; }

void encodeText(std::string_view text, FileEncoding encoding, std::string& bytes,
                std::vector<UnheldCharacters>& unheld) {
  bytes.clear();
  unheld.clear();
  // Each step reads at least one byte and writes no more than it reads, so this one reservation is
  // enough.
  bytes.reserve(text.size());
  std::int32_t line = 1;
  std::int32_t column = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n' || c == '\r') {
      // CR LF, a lone LF and a lone CR each end a line, as the loader reads them.
      bytes += c;
      ++at;
      // CR LF keeps both bytes but counts as one line end; counting two would shift every later
      // line number.
      if (c == '\r' && at < text.size() && text[at] == '\n') bytes += text[at++];
      ++line;
      column = 0;
      continue;
    }
    // Counted once per character, before any branch, so it equals the place of the byte about to
    // be written in its line.
    ++column;
    if (static_cast<unsigned char>(c) < 0x80) {
      bytes += c;
      ++at;
      continue;
    }
    const std::size_t length = checker::utf8SequenceLength(text.substr(at));
    const char32_t character = length == 0 ? replacement : decodeSequence(text.substr(at), length);
    // A byte that begins no sequence is stepped over alone, so the loop still advances and the
    // next byte gets its own try.
    at += length == 0 ? 1 : length;
    const int byte = byteOf(character, encoding);
    if (byte >= 0) {
      bytes += static_cast<char>(byte);
      continue;
    }
    bytes += unheldByte;
    // Line numbers only grow, so comparing with the last entry is enough to give one entry per
    // line, in the order Document::fixable searches.
    if (unheld.empty() || unheld.back().line != line) {
      // The count starts at 0 and is raised below. In Latin-1, "a€b€" becomes "a?b?" with first
      // column 2, last column 4 and count 2.
      unheld.push_back({line, column, column, 0, character});
    }
    unheld.back().lastColumn = column;
    ++unheld.back().count;
  }
}

void appendDecoded(std::string& out, std::string_view bytes, FileEncoding encoding) {
  // UTF-8 must leave here, since characterOf would index the code pages with it.
  if (encoding == FileEncoding::utf8) {
    out += bytes;
    return;
  }
  for (const char c : bytes) appendUtf8(out, characterOf(static_cast<unsigned char>(c), encoding));
}

}  // namespace halvorn::lsp
