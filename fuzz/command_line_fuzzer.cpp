// The command-line splitter and the load address syntax on arbitrary text.
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "loader/load_address.h"

namespace {

using halvorn::parseLoadAddress;
using halvorn::splitCommandLine;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

// NUL is no separator here: a zero byte stays inside its run, while tab, CR, LF and blank all end
// one.
bool isSeparator(char c) { return static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32; }

void checkSplit(std::string_view line) {
  const std::vector<std::string> arguments = splitCommandLine(line);
  std::size_t total = 0;
  for (const std::string& argument : arguments) {
    require(argument.find('"') == std::string::npos, "quotes never reach an argument");
    total += argument.size();
  }
  require(total <= line.size(), "arguments hold no more than the line");
  if (line.find('"') != std::string_view::npos) return;
  // Without quotes the arguments are just the runs between separators.
  std::vector<std::string> runs;
  std::string current;
  for (char c : line) {
    if (!isSeparator(c)) {
      current += c;
    } else if (!current.empty()) {
      runs.push_back(current);
      current.clear();
    }
  }
  // The last run has no separator after it to push it: "a b" leaves the loop with only "a" stored.
  if (!current.empty()) runs.push_back(current);
  require(arguments == runs, "an unquoted line splits at its separators");
}

// The value of plain decimal text (blanks, a sign, digits), as the syntax reads it.
std::optional<std::optional<std::int32_t>> plainDecimal(std::string_view text) {
  // The result has two layers. An empty outer optional means the text is not plain decimal, so
  // nothing is claimed about it; an empty inner one means it is, but must be refused.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
  }
  // The limit counts the whole text, leading blanks and sign included.
  if (text.size() > 255) return std::optional<std::int32_t>();
  std::int64_t value = 0;
  for (std::size_t k = i; k < text.size(); ++k) {
    value = value * 10 + (text[k] - '0');
    // Stopping here keeps the next multiplication far inside 64 bits. 2147483648 itself must pass,
    // since the sign is applied later: "-2147483648" is accepted, "2147483648" fails the range
    // test below.
    if (value > 0x80000000LL) return std::optional<std::int32_t>();
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::optional<std::int32_t>();
  return std::optional<std::int32_t>(static_cast<std::int32_t>(value));
}

void checkAddress(std::string_view text) {
  const std::optional<std::int32_t> value = parseLoadAddress(text);
  // Compares optionals, so a refusal expected here must be a refusal there too.
  if (const auto decimal = plainDecimal(text)) require(*decimal == value, "plain decimal text reads as decimal");
  // The added blank must not push the text past 255 characters, where length alone would refuse
  // it.
  if (text.size() < 255) {
    require(parseLoadAddress(" " + std::string(text)) == value, "a leading blank changes nothing");
    require(!parseLoadAddress(std::string(text) + " "), "a trailing blank makes the text invalid");
  }
  if (!value) return;
  char spelled[16];
  std::snprintf(spelled, sizeof spelled, "%ld", static_cast<long>(*value));
  require(parseLoadAddress(spelled) == value, "the value reads back from decimal");
  // Narrowing to 32 bits first gives a negative value its eight-digit pattern, -1 as $FFFFFFFF;
  // widened directly to a 64-bit long it would take sixteen digits and be cut off by the buffer.
  std::snprintf(spelled, sizeof spelled, "$%lX", static_cast<unsigned long>(static_cast<std::uint32_t>(*value)));
  require(parseLoadAddress(spelled) == value, "the value reads back from its hexadecimal pattern");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkSplit(text);
  checkAddress(text);
  return 0;
}
