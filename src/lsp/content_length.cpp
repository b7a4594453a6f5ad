/*
 * Splits a header line at its colon and reads a decimal length that cannot overflow, however many
 * digits it has. isHeader hands over the value with its blanks, and parseContentLength trims them.
 */
#include "lsp/content_length.h"

#include <cstddef>

namespace halvorn::lsp {

namespace {

constexpr std::uint64_t saturated = std::uint64_t{1} << 62;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<std::uint64_t> parseContentLength(std::string_view value) {
  while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  std::uint64_t length = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    // Once length reaches 2^62 / 10 it jumps to 2^62 instead of being multiplied, and stays there,
    // while later characters are still checked to be digits.
    length = length >= saturated / 10 ? saturated : length * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return length;
}

bool isHeader(std::string_view line, std::string_view name, std::string_view& value) {
  // The colon must follow the name directly, so a blank before it is no match.
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (lowerCase(line[i]) != lowerCase(name[i])) return false;
  }
  value = line.substr(name.size() + 1);
  return true;
}

}  // namespace halvorn::lsp
