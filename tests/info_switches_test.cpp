// --help and --version on the fake platform: what they write, that they
// touch no file, and when the argument is a file name after all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_builders.h"

namespace halvorn::testing {
namespace {

// Functions, not constants: BANNER is set up in another file.
std::string usageStart() { return BANNER + line("Usage: halvornbinloader [OBJECTFILE [LOADADDRESS]]"); }
// HALVORN_VERSION is joined to the literal before it at compile time, so it has to be a string
// literal itself. This string is the whole answer, whereas usageStart() is compared with the front
// of a longer text.
std::string versionAnswer() { return BANNER + line("halvornbinloader " HALVORN_VERSION); }

// Every line ends in CR LF and fits an 80-column terminal.
void expectConsoleLines(const std::string& output) {
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find("\r\n", start);
    // ASSERT, not EXPECT: with end at npos, end + 2 wraps round to 1 and the loop would start
    // again near the front without ever ending. The assertion returns from this helper alone; the
    // calling test goes on.
    ASSERT_NE(end, std::string::npos) << "unterminated: " << output.substr(start);
    const std::string text = output.substr(start, end - start);
    // The search above stops at the first CR LF pair, so a lone CR or LF is still inside the text:
    // "a\nb\r\n" gives one line holding an LF, which fails here.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_LT(text.size(), 80u) << text;
    start = end + 2;
  }
}

TEST(InfoSwitches, AnswerWithoutTouchingAnyFile) {
  struct Case {
    const char* argument;
    // Taken as a request for help besides --help. The last case shows that --help still works
    // where such a switch is set.
    std::vector<std::string_view> extraHelpSwitches;
    bool usage;  // else the version
  };
  const Case cases[] = {
      {"--help", {}, true},
      {"--version", {}, false},
      {"/?", {"/?"}, true},
      {"--help", {"/?"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    FakePlatform platform;
    platform.arguments = {"loader", c.argument};
    platform.extraHelpSwitches = c.extraHelpSwitches;
    // A file the argument does not name. As the one entry in the store, it lets the size check at
    // the end of the loop show that no output file was added.
    platform.files["other.obj"] = EXAMPLE;
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.error, "");
    if (c.usage) {
      EXPECT_EQ(outcome.output.substr(0, usageStart().size()), usageStart());
      // Names that a source tree and an installed system both have.
      for (const char* named : {"man halvornbinloader", "object-format.md", "halvornobjcheck OBJECTFILE", "217"}) {
        EXPECT_NE(outcome.output.find(named), std::string::npos) << named;
      }
      EXPECT_EQ(outcome.output.find("/usr/share"), std::string::npos);
    } else {
      EXPECT_EQ(outcome.output, versionAnswer());
    }
    expectConsoleLines(outcome.output);
    // Console writes only: nothing opened, created or read.
    for (const Call kind : platform.callKinds()) EXPECT_EQ(kind, Call::WriteStandardOutput);
    EXPECT_EQ(platform.files.size(), 1u);
  }
}

TEST(InfoSwitches, NameTheDocumentsBesideTheProgramWhereTheyAre) {
  FakePlatform platform;
  platform.arguments = {"loader", "/?"};
  platform.extraHelpSwitches = {"/?"};
  // With this set, the same switch must name the text files beside the program and leave out the
  // man page, which the test above expects when it is unset.
  platform.documentsBeside = true;
  const RunOutcome outcome = runOnFake(platform);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output.substr(0, usageStart().size()), usageStart());
  // The files of the Windows zip, and how cmd takes an octal address.
  for (const char* named : {"README.txt", "halvornbinloader.txt", "halvornobjcheck.txt", "object-format.md",
                            "\"&17\"", "%%", "halvornobjcheck OBJECTFILE"}) {
    // cmd splits a command line at a bare &, so the octal address has to be shown in double
    // quotes.
    EXPECT_NE(outcome.output.find(named), std::string::npos) << named;
  }
  EXPECT_EQ(outcome.output.find("man halvornbinloader"), std::string::npos);
  expectConsoleLines(outcome.output);
}

TEST(InfoSwitches, AFileOfThatNameIsLoaded) {
  for (const char* name : {"--help", "--version", "/?"}) {
    SCOPED_TRACE(name);
    FakePlatform platform;
    platform.arguments = {"loader", name};
    platform.extraHelpSwitches = {"/?"};
    // The arguments are the same ones that get an answer elsewhere; the file's existence alone
    // turns them into object file names.
    platform.files[name] = EXAMPLE;
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, BANNER + line("Program MAINPROG Loaded ") + createdFor(name, "2FA3"));
    // The ending is added to the whole argument, as in "--help.bin". If the loader wrote no such
    // file, operator[] adds an empty entry and the comparison fails on that.
    EXPECT_EQ(platform.files[std::string(name) + ".bin"], EXAMPLE_IMAGE);
  }
}

TEST(InfoSwitches, AreFileNamesAnywhereElse) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string typed;
    std::string output;  // after the banner
  };
  // No case puts a file on the platform, so an argument taken as a file name ends in this line and
  // status 1, while one taken as a switch would give status 0. The case with "/?" leaves
  // extraHelpSwitches empty, which makes it an ordinary name.
  const std::string missing = line("No such file");
  const Case cases[] = {
      {"with a load address", {"loader", "--help", "4096"}, "", missing},
      {"with two more arguments", {"loader", "--version", "1", "2"}, "", missing},
      {"typed at the prompt", {"loader"}, "--help\r\n", "Filename to load> " + missing},
      {"another system's switch", {"loader", "/?"}, "", missing},
      {"upper case", {"loader", "--HELP"}, "", missing},
      {"a trailing blank", {"loader", "--version "}, "", missing},
      {"a short form", {"loader", "-h"}, "", missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.arguments = c.arguments;
    platform.standardInput = c.typed;
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, BANNER + c.output);
  }
}

TEST(InfoSwitches, ARefusedAnswerIsAFullDisk) {
  for (const char* argument : {"--help", "--version"}) {
    SCOPED_TRACE(argument);
    FakePlatform platform;
    platform.arguments = {"loader", argument};
    // The banner goes out; the first line of the answer is refused.
    platform.failures = {{Call::WriteStandardOutput, 1, 5}};
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.status, 217);
    // The output stops at the banner: no part of the refused answer may appear.
    EXPECT_EQ(outcome.output, BANNER);
    EXPECT_NE(outcome.error.find("EInOutError: Disk Full\r\n"), std::string::npos) << outcome.error;
    // One side has to be a std::string, because two const char pointers would be compared by
    // address and not by text.
    const std::string routine = argument == std::string("--help") ? "SHOWUSAGE" : "SHOWVERSION";
    // The trace runs from the routine that wrote the line out to main, so the name in front tells
    // which of the two answers was being given.
    EXPECT_NE(outcome.error.find("  " + routine + "\r\n  OPENFILES\r\n  main\r\n"), std::string::npos)
        << outcome.error;
  }
}

}  // namespace
}  // namespace halvorn::testing
