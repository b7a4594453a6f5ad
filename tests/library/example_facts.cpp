/*
 * Turns the files beside each shipped example into values a test can compare: hex text becomes
 * bytes, printed output becomes lines and the status becomes a number. Paths are built from the
 * example's name and a fixed ending, and the files are read again on each call. An example without
 * a .args file gets the default load address.
 */
#include "example_facts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string_view>

#include "e2e/shipped_examples.h"
#include "format/loader_limits.h"
#include "loader/load_address.h"

namespace halvorn::testing {

namespace {

std::vector<std::uint8_t> bytesFromHex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (const char c : text) {
    // White space may stand anywhere, even between the two digits of a byte: "A9 1 2" gives 0xA9
    // and 0x12.
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    digits += c;
    if (digits.size() == 2) {
      bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    // Without a CR LF, end is npos and substr takes the rest, so an unterminated last line is
    // kept.
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return lines;
}

// The .args file holds the load address alone, in the loader's own syntax.
std::int32_t loadAddressOf(const std::filesystem::path& args) {
  if (!std::filesystem::exists(args)) return DEFAULTKIM;
  // The line end must come off first: parseLoadAddress refuses trailing blanks, and value_or would
  // then quietly put the default in place of the address given.
  std::string text = readBytes(args);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return parseLoadAddress(text).value_or(DEFAULTKIM);
}

}  // namespace

std::vector<ExampleFacts> shippedExamples() {
  std::vector<ExampleFacts> examples;
  for (const std::string& name : exampleNames()) {
    const std::filesystem::path base = EXAMPLES / name;
    const std::string prefix = base.string();
    ExampleFacts facts;
    facts.name = name;
    facts.object = readBytes(prefix + ".obj");
    facts.loadAddress = loadAddressOf(prefix + ".args");
    facts.image = bytesFromHex(readBytes(prefix + ".expected-bin"));
    facts.table = bytesFromHex(readBytes(prefix + ".expected-proc"));
    facts.output = linesOf(readBytes(prefix + ".expected-stdout"));
    facts.status = std::stoi(readBytes(prefix + ".expected-status"));
    examples.push_back(std::move(facts));
  }
  return examples;
}

}  // namespace halvorn::testing
