// The encoding in which the client's object files are saved, as the
// settings name it (halvorn.encoding): the client sends each document as
// Unicode text, and the loader reads the bytes that the file holds in its
// encoding. Besides UTF-8, every one is a single-byte encoding: a character
// is one byte, so that the checker's columns count the line's characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/position_encoding.h"

namespace halvorn::lsp {

enum class FileEncoding : std::uint8_t {
  utf8,
  latin1,
  windows1250,
  windows1251,
  windows1252,
  windows1253,
  windows1254,
  windows1255,
  windows1256,
  windows1257,
  windows1258,
};

// The encoding a name gives, as editors spell them: "utf-8"; "latin-1" or
// "iso-8859-1"; "windows-1250" to "windows-1258", or "cp1250" to "cp1258";
// in any case, with or without the dashes (or underscores).
std::optional<FileEncoding> fileEncodingNamed(std::string_view name);
// The encoding's name in the settings: "utf-8", "latin-1", "windows-1252".
std::string_view fileEncodingName(FileEncoding encoding);
// What one of the checker's columns is in a line of a file of `encoding`.
constexpr ColumnUnit columnUnitOf(FileEncoding encoding) {
  return encoding == FileEncoding::utf8 ? ColumnUnit::byte : ColumnUnit::character;
}

// The characters of one line of a text that an encoding cannot hold.
struct UnheldCharacters {
  std::int32_t line = 0;         // from 1, counted by the loader's line ends
  std::int32_t firstColumn = 0;  // the first one's column in the line's bytes in the encoding, from 1
  std::int32_t lastColumn = 0;   // the last one's
  std::int32_t count = 0;        // how many the line holds
  char32_t first = 0;            // the first one

  friend bool operator==(const UnheldCharacters&, const UnheldCharacters&) = default;
};

// `text` (the client's, UTF-8) as the bytes of a file in `encoding`, a
// single-byte one, into `bytes`: one byte for each character, a character
// that the encoding cannot hold saved as '?'; every line that holds such
// characters into `unheld`, in line order. A byte of `text` that begins no
// UTF-8 character is one such character, U+FFFD.
void encodeText(std::string_view text, FileEncoding encoding, std::string& bytes,
                std::vector<UnheldCharacters>& unheld);
// `bytes` of a file in `encoding` appended to `out` as UTF-8: as they stand
// for UTF-8 (the JSON writer takes care of bytes that are none), else each
// byte as its character, U+FFFD for a byte that the code page gives none.
void appendDecoded(std::string& out, std::string_view bytes, FileEncoding encoding);

}  // namespace halvorn::lsp
