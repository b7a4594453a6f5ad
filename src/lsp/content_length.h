// The value of a Content-Length header.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace halvorn::lsp {

// `value` as a decimal number of bytes, blanks and tabs around it allowed;
// nothing when it holds anything else. Numbers too large for 62 bits come
// out as 2^62, past every bound.
std::optional<std::uint64_t> parseContentLength(std::string_view value);

// True when `line` is a header of the name `name` (in any case), with
// `value` after its colon.
bool isHeader(std::string_view line, std::string_view name, std::string_view& value);

}  // namespace halvorn::lsp
