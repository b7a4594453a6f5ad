/*
 * Fixed tables check how a system code becomes an error number and how that number selects its
 * message; a last case checks the report's whole text. The steps are tested apart, so 150, a
 * result in the first table, is an input in the second.
 */
#include "run/failure_report.h"

#include <gtest/gtest.h>

#include <string>

namespace halvorn {
namespace {

TEST(FailureReport, SystemCodesBecomeErrorNumbers) {
  // Codes 19 to 31 move up by 131, so 19 gives 150 and 31 gives 162. Their neighbour 18 passes
  // through unchanged, but 32 joins 145 and 183 at 5.
  const std::pair<SystemCode, std::uint32_t> cases[] = {
      {0, 0},     {2, 2},     {5, 5},     {18, 18},   {19, 150},  {21, 152},  {31, 162},
      {32, 5},    {33, 33},   {87, 87},   {112, 101}, {145, 5},   {183, 5},   {206, 3},
      {1, 1},     {200, 200}, {234, 234}, {1117, 1117}, {70000, 70000},
  };
  for (const auto& [code, number] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(errorNumberFor(code), number);
  }
}

TEST(FailureReport, ErrorNumbersSelectTheirMessages) {
  // A number without its own text is zero-padded to three digits; 1117 keeps all four.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "Access denied"},
      {6, "Invalid file handle"},
      {15, "Invalid drive specified"},
      {100, "Read past end of file"},
      {101, "Disk Full"},
      {102, "File not assigned"},
      {103, "File not open"},
      {104, "File not open for input"},
      {105, "File not open for output"},
      {106, "Invalid input"},
      {0, "Unknown Run-Time error : 000"},
      {1, "Unknown Run-Time error : 001"},
      {87, "Unknown Run-Time error : 087"},
      {150, "Unknown Run-Time error : 150"},
      {217, "Unknown Run-Time error : 217"},
      {1117, "Unknown Run-Time error : 1117"},
  };
  for (const auto& [number, message] : cases) {
    SCOPED_TRACE(number);
    EXPECT_EQ(errorMessageFor(number), message);
  }
}

TEST(FailureReport, ListsTheChainInnermostFirstAndEndsWithAnEmptyLine) {
  // The outermost routine comes first here, the reverse of the printed order.
  const char* const chain[] = {"main", "LOAD", "GETLINE"};
  EXPECT_EQ(formatFailureReport(0x0040A1B2, 101, chain),
            "An unhandled exception occurred at $0040A1B2:\r\n"
            "EInOutError: Disk Full\r\n"
            "  GETLINE\r\n"
            "  LOAD\r\n"
            "  main\r\n"
            "\r\n");
}

}  // namespace
}  // namespace halvorn
