// The check that the page in the browser makes, from bytes in memory: on
// every shipped example it gives the loader's own two files and the page
// that halvornobjcheck --html writes; it takes the load address as the
// loader does, and reads no line of a file at an address outside the store.
#include "web/page_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "checker/html_check.h"
#include "e2e/shipped_examples.h"

namespace halvorn::testing {
namespace {

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The bytes of the example's file NAME.expected-bin or -proc, whose
// hexadecimal pairs blanks and line ends separate.
std::string expectedFile(const std::string& name, const std::string& ending) {
  std::string bytes;
  std::string digits;
  for (const char c : readBytes(EXAMPLES / (name + ending))) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    digits += c;
    if (digits.size() == 2) {
      bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
      digits.clear();
    }
  }
  return bytes;
}

// The load address of an example, as the first line of NAME.args gives it.
std::string exampleAddress(const std::string& name) {
  const std::filesystem::path args = EXAMPLES / (name + ".args");
  if (!std::filesystem::exists(args)) return "";
  std::string text = readBytes(args);
  return text.substr(0, text.find_first_of("\r\n"));
}

TEST(PageCheck, GivesTheLoadersFilesAndTheHtmlPageOfEveryExample) {
  for (const std::string& name : exampleNames()) {
    SCOPED_TRACE(name);
    const std::string bytes = readBytes(EXAMPLES / (name + ".obj"));
    const std::string address = exampleAddress(name);
    const std::string file = name + ".obj";
    web::PageCheck check;
    check.check(bytes, file, address);
    EXPECT_EQ(asText(check.imageFile()), expectedFile(name, ".expected-bin"));
    EXPECT_EQ(asText(check.tableFile()), expectedFile(name, ".expected-proc"));
    EXPECT_EQ(check.page(), checker::htmlPageOf(file, bytes, web::takenAddress(address).value));
    const bool loads = readBytes(EXAMPLES / (name + ".expected-status")).starts_with("0");
    EXPECT_NE(check.summary().find(loads ? "\"loads\":true" : "\"loads\":false"), std::string::npos) << check.summary();
    EXPECT_NE(check.summary().find("\"outputs\":{\"image\":\"" + name + ".bin\",\"table\":\"" + name + ".proc\"}"),
              std::string::npos)
        << check.summary();

    // Timed without the page: the same files, and no page.
    const std::string page = check.page();
    check.check(bytes, file, address, false);
    EXPECT_EQ(asText(check.imageFile()), expectedFile(name, ".expected-bin"));
    EXPECT_EQ(check.page(), "");
  }
}

TEST(PageCheck, TakesTheAddressAsTheLoaderDoes) {
  struct Case {
    const char* text;
    std::int32_t value;
    bool given;
    bool inRange;
  };
  const Case cases[] = {
      {"", 0x2FA3, false, true},     {"junk", 0x2FA3, false, true}, {"0", 0, true, true},
      {"$FFFF", 0xFFFF, true, true}, {"65536", 0x10000, true, false}, {"-1", -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const web::TakenAddress taken = web::takenAddress(c.text);
    EXPECT_EQ(taken.value, c.value);
    EXPECT_EQ(taken.given, c.given);
    EXPECT_EQ(taken.inRange, c.inRange);
  }
}

TEST(PageCheck, ReadsNoLineAtAnAddressOutsideTheStore) {
  const std::string bytes = readBytes(EXAMPLES / "prog.obj");
  web::PageCheck check;
  check.check(bytes, "prog.obj", "");
  ASSERT_FALSE(check.imageFile().empty());
  // The next check forgets the last one's files and page.
  check.check(bytes, "prog.obj", "$10000");
  EXPECT_TRUE(check.imageFile().empty());
  EXPECT_TRUE(check.tableFile().empty());
  EXPECT_EQ(check.page(), "");
  EXPECT_NE(check.summary().find("\"outputs\":null"), std::string::npos) << check.summary();
  EXPECT_NE(check.summary().find("\"Load address out of range\"]"), std::string::npos) << check.summary();
}

}  // namespace
}  // namespace halvorn::testing
