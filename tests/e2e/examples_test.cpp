// Every object file under examples/ loaded by the built program, and what it
// printed and wrote compared with the expected files committed beside it:
//   NAME.expected-stdout  standard output, raw bytes
//   NAME.expected-status  the exit status in decimal
//   NAME.expected-bin     the image file, as hexadecimal byte pairs
//   NAME.expected-proc    the procedure address table file, the same way
//   NAME.args             (optional) the arguments after the name, one a line
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"
#include "scratch_directory.h"
#include "shipped_examples.h"

namespace halvorn::testing {
namespace {

// The bytes that a file of hexadecimal pairs describes; blanks and line ends
// only separate the pairs, so a checkout that changes line ends changes nothing.
std::string bytesFromHex(const std::string& text) {
  std::string bytes;
  std::string digits;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    digits += c;
    if (digits.size() == 2) {
      bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
      digits.clear();
    }
  }
  EXPECT_EQ(digits, "") << "odd number of hexadecimal digits";
  return bytes;
}

// One argument a line, line ends of either kind removed.
std::vector<std::string> argumentsFrom(const std::filesystem::path& path) {
  std::vector<std::string> arguments;
  if (!std::filesystem::exists(path)) return arguments;
  std::istringstream lines(readBytes(path));
  for (std::string argument; std::getline(lines, argument);) {
    if (!argument.empty() && argument.back() == '\r') argument.pop_back();
    arguments.push_back(argument);
  }
  return arguments;
}

class Example : public ScratchDirectoryTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(Example, LoadsAsDocumented) {
  const std::string& name = GetParam();
  const std::filesystem::path expected = EXAMPLES / name;
  for (const char* ending : {".expected-stdout", ".expected-status", ".expected-bin", ".expected-proc"}) {
    ASSERT_TRUE(std::filesystem::exists(expected.string() + ending)) << name << ending << " is missing";
  }
  const std::string object = name + ".obj";
  writeFile(object, readBytes(EXAMPLES / object));
  std::vector<std::string> arguments = {object};
  for (const std::string& argument : argumentsFrom(expected.string() + ".args")) arguments.push_back(argument);

  const ProcessResult result = runLoader(directory(), arguments);
  EXPECT_EQ(result.output, readBytes(expected.string() + ".expected-stdout"));
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.status, std::stoi(readBytes(expected.string() + ".expected-status")));
  // Both output files exist after every example, empty after a loading error.
  ASSERT_TRUE(exists(name + ".bin"));
  ASSERT_TRUE(exists(name + ".proc"));
  EXPECT_EQ(readFile(name + ".bin"), bytesFromHex(readBytes(expected.string() + ".expected-bin")));
  EXPECT_EQ(readFile(name + ".proc"), bytesFromHex(readBytes(expected.string() + ".expected-proc")));
  // The object file is only ever read.
  EXPECT_EQ(readFile(object), readBytes(EXAMPLES / object));
}

INSTANTIATE_TEST_SUITE_P(Shipped, Example, ::testing::ValuesIn(exampleNames()), exampleTestName);

TEST(Examples, AreFound) {
  const std::vector<std::string> names = exampleNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "prog"), names.end()) << EXAMPLES;
}

}  // namespace
}  // namespace halvorn::testing
