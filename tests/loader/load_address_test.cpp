/*
 * Runs parseLoadAddress over a table of texts, each paired with the 32-bit number it must give, or
 * with nullopt where the text must be refused. The trace quotes the text, so leading and trailing
 * blanks can be seen when a case fails.
 */
#include "loader/load_address.h"

#include <gtest/gtest.h>

#include <string>

namespace halvorn {
namespace {

struct AddressCase {
  std::string text;
  std::optional<std::int32_t> value;
};

TEST(LoadAddress, ReadsEveryBaseAndRefusesBrokenSyntax) {
  // Hexadecimal digits may fill all 32 bits, so $FFFFFFFF reads as -1 and -$FFFFFFFF as 1, while
  // plain decimal stops at 2147483647. Length counts too: 251 blanks and 4 digits make 255
  // characters and pass, one blank more is refused.
  const AddressCase cases[] = {
      {"4096", 4096},
      {"$1000", 4096},
      {"0x1000", 4096},
      {"0X1000", 4096},
      {"x1000", 4096},
      {"X1000", 4096},
      {"$abCD", 0xABCD},
      {" 4096", 4096},
      {"\t \t4096", 4096},
      {"%1000000000000", 4096},
      {"&10000", 4096},
      {"+4096", 4096},
      {"-1", -1},
      {"0", 0},
      {"000012195", 12195},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"$80000000", INT32_MIN},
      {"65536", 65536},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"1000h", std::nullopt},
      {"4096 ", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$100000000", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"%102", std::nullopt},
      {"&8", std::nullopt},
      {"12a", std::nullopt},
      {"$-1", std::nullopt},
      {"0$10", std::nullopt},
      {std::string(251, ' ') + "4096", 4096},
      {std::string(252, ' ') + "4096", std::nullopt},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(parseLoadAddress(c.text), c.value);
  }
}

}  // namespace
}  // namespace halvorn
