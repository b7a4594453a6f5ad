// The programs in the ANSI code page that the run is started in: 1252 in
// the Windows suite, and 1251, 932 and 65001 where ctest starts Wine in a
// locale that gives one (HALVORN_ANSI_CODE_PAGE names it). Names reach the
// JSON and SARIF reports in UTF-8, and a name that the code page cannot
// hold exactly is taken for no file's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/windows_api.h"
#include "process_runner.h"
#include "record_builders.h"
#include "scratch_directory.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

class WindowsAnsiCodePage : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    const char* wanted = std::getenv("HALVORN_ANSI_CODE_PAGE");
    if (wanted != nullptr && GetACP() != static_cast<UINT>(std::atoi(wanted))) {
      FAIL() << "Wine gave the ANSI code page " << GetACP() << ", not " << wanted << ": is its locale built?";
    }
  }

  ProcessResult runWide(const std::wstring& tail, const char* program = HALVORN_LOADER_PATH) {
    ProcessOptions options;
    options.wideCommandTail = tail;
    options.program = program;
    return runLoader(directory(), {}, options);
  }

  // The files the directory holds, by their UTF-16 names.
  std::set<std::wstring> files() const {
    std::set<std::wstring> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory())) {
      names.insert(entry.path().lexically_relative(directory()).wstring());
    }
    return names;
  }
};

// A fault on line 1, so that the SARIF log has a result at the file.
const std::string refused = "P104A9008DC6\r\n";

TEST_F(WindowsAnsiCodePage, NamesInJsonAndSarifAreUtf8) {
  const struct {
    UINT codePage;
    std::wstring name;
    std::string utf8;
    std::string uri;
  } rows[] = {
      // Bytes $80-$9F are no Latin-1 characters.
      {1252, L"\u20ACuro caf\u00E9.obj", "\u20ACuro caf\u00E9.obj", "%E2%82%ACuro%20caf%C3%A9.obj"},
      {1251, L"\u0444\u0430\u0439\u043B.obj", "\u0444\u0430\u0439\u043B.obj", "%D1%84%D0%B0%D0%B9%D0%BB.obj"},
      // The second byte of 表 is $5C, the byte of "\".
      {932, L"\u8868bad.obj", "\u8868bad.obj", "%E8%A1%A8bad.obj"},
      {932, L"\u8868\\bad.obj", "\u8868\\bad.obj", "%E8%A1%A8/bad.obj"},
      {CP_UTF8, L"\u03A9mega\U0001F600.obj", "\u03A9mega\U0001F600.obj", "%CE%A9mega%F0%9F%98%80.obj"},
  };
  bool ran = false;
  for (const auto& row : rows) {
    if (row.codePage != GetACP()) continue;
    ran = true;
    SCOPED_TRACE(row.uri);
    std::filesystem::remove_all(directory());
    const std::filesystem::path file = directory() / row.name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << refused;
    // Named, and found by a pattern, whose names come from the system in UTF-16.
    const std::wstring pattern = (std::filesystem::path(row.name).parent_path() / L"*.obj").wstring();
    for (const std::wstring& given : {L"\"" + row.name + L"\"", pattern}) {
      ProcessResult result = runWide(L"--json " + given, HALVORN_CHECKER_PATH);
      EXPECT_EQ(result.status, 1) << result.error;
      EXPECT_EQ(Json::parse(result.output)["file"], row.utf8);

      result = runWide(L"--sarif " + given + L" \"" + row.name + L".gone\"", HALVORN_CHECKER_PATH);
      EXPECT_EQ(result.status, 2);
      const Json run = Json::parse(result.output)["runs"][0];
      EXPECT_EQ(run["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], row.uri);
      EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"][0]["message"]["text"],
                row.utf8 + ".gone: File not found");
    }
  }
  if (!ran) GTEST_SKIP() << "no case for the ANSI code page " << GetACP();
}

// In UTF-8 every character has its bytes, but an unpaired surrogate, which
// is no character, has none: a name holding one is no file's, not even that
// of the file whose name holds U+FFFD in its place.
TEST_F(WindowsAnsiCodePage, AnUnpairedSurrogateIsNoUtf8Name) {
  if (GetACP() != CP_UTF8) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not UTF-8";
  const wchar_t high = static_cast<wchar_t>(0xD800);
  const wchar_t low = static_cast<wchar_t>(0xDC00);
  std::ofstream(directory() / L"\uFFFDmega.obj", std::ios::binary) << EXAMPLE;
  std::ofstream(directory() / L"\uFFFD\uFFFDmega.obj", std::ios::binary) << EXAMPLE;
  std::ofstream(directory() / L"mega\uFFFD.obj", std::ios::binary) << EXAMPLE;
  const std::set<std::wstring> before = files();
  const struct {
    std::wstring name;
    const char* shown;  // as the checker names it
  } rows[] = {
      {std::wstring(1, high) + L"mega.obj", "?mega.obj"},
      {std::wstring(1, low) + L"mega.obj", "?mega.obj"},
      {std::wstring{low, high} + L"mega.obj", "??mega.obj"},
      {L"mega" + std::wstring(1, high) + L".obj", "mega?.obj"},
      // Beside a pair, which stays the character it is.
      {L"\U0001F600" + std::wstring(1, low) + L".obj", "\U0001F600?.obj"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    ProcessResult result = runWide(row.name);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, BANNER + line("No such file"));
    result = runWide(row.name, HALVORN_CHECKER_PATH);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error,
              "halvornobjcheck: " + std::string(row.shown) + ": its name cannot be written in the ANSI code page\r\n");
    EXPECT_EQ(files(), before) << "nothing created";
  }
  // A surrogate pair is a character like any other.
  std::ofstream(directory() / L"\U0001F600.obj", std::ios::binary) << EXAMPLE;
  const ProcessResult result = runWide(L"\U0001F600.obj");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, BANNER + line("Program MAINPROG Loaded ") + createdFor("\U0001F600.obj", "2FA3"));
}

}  // namespace
}  // namespace halvorn::testing
