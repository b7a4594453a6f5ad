// The public header's codes: each value names its code in every version
// (so a caller may store or switch on it), its name and severity are the
// ones every report gives, and a name leads back to its value.
#include <gtest/gtest.h>
#include <halvorn/halvorn.h>

#include <cstdint>
#include <string>

namespace halvorn::testing {
namespace {

TEST(DiagnosticCodes, ValuesKeepTheirNames) {
  // Values only ever appended: these stand for their codes for good.
  const struct {
    std::uint16_t value;
    const char* name;
    Severity severity;
  } kept[] = {
      {0, "checksum-mismatch", Severity::error},  {7, "procedure-number", Severity::error},
      {8, "lower-case-p", Severity::warning},     {16, "fixup-past-image", Severity::warning},
      {19, "utf-16-text", Severity::warning},     {21, "more-diagnostics", Severity::note},
      {22, "loader-prints", Severity::note},
  };
  for (const auto& code : kept) {
    SCOPED_TRACE(code.name);
    const auto value = static_cast<DiagnosticCode>(code.value);
    EXPECT_EQ(codeName(value), code.name);
    EXPECT_EQ(severityOf(value), code.severity);
    EXPECT_EQ(codeNamed(code.name), value);
  }
}

TEST(DiagnosticCodes, EveryNameLeadsBackToItsValue) {
  std::uint16_t value = 0;
  for (; !codeName(static_cast<DiagnosticCode>(value)).empty(); ++value) {
    const auto code = static_cast<DiagnosticCode>(value);
    EXPECT_EQ(codeNamed(codeName(code)), code) << codeName(code);
  }
  EXPECT_GE(value, 23) << "a code lost its name";
  // Past the last code of this version, and names of no code.
  EXPECT_EQ(codeName(static_cast<DiagnosticCode>(0xFFFF)), "");
  for (const char* name : {"", "checksum", "Checksum-Mismatch", "checksum-mismatch "}) {
    EXPECT_EQ(codeNamed(name), std::nullopt) << '"' << name << '"';
  }
}

TEST(DiagnosticCodes, AResultsDiagnosticsCarryTheirCode) {
  const LoadResult result = load(std::string("P104A9008DC6\r\np104A9008DC5\r\n"));
  ASSERT_FALSE(result.diagnostics.empty());
  for (const Diagnostic& diagnostic : result.diagnostics) {
    SCOPED_TRACE(diagnostic.code);
    EXPECT_EQ(codeName(diagnostic.kind), diagnostic.code);
    EXPECT_EQ(severityOf(diagnostic.kind), diagnostic.severity);
  }
  EXPECT_EQ(result.diagnostics[0].kind, DiagnosticCode::checksumMismatch);
}

}  // namespace
}  // namespace halvorn::testing
