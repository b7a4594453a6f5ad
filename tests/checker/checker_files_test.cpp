// The checker's files as a Windows command line gives them: names with no
// exact form in the code page of names, patterns it expands itself, "/?",
// the system's words for a failure, and text lines ended as the system
// ends them; on the fake platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "checker/checker_run.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

// Refused at its only record: $04 + $A9 + $00 + $8D is $13A, the low byte $3A has complement $C5,
// and the record says $C6.
const std::string bad = "P104A9008DC6\r\n";

std::string loads(const std::string& name) {
  return name + ": loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry\n";
}

// A fake whose command line names `arguments` after the program's name,
// those at `patterns` (counted from 1) holding wildcards outside quotes.
FakePlatform commandLine(const std::vector<std::string>& arguments, const std::set<std::size_t>& patterns = {}) {
  FakePlatform platform;
  // The program's own name is argument 0, so the first of `arguments` has number 1, the numbering
  // that `patterns` and the tests' `inexactArguments` use.
  platform.arguments = {"halvornobjcheck"};
  platform.arguments.insert(platform.arguments.end(), arguments.begin(), arguments.end());
  platform.patternArguments = patterns;
  platform.separators = "\\/:";
  platform.extraHelpSwitches = {"/?"};
  // A name with this byte in it counts as one the code page cannot hold; the message about it
  // shows "?" in the byte's place.
  platform.lackedBytes = "\x80";
  return platform;
}

// The names in the order the checker tried to open them, taken from the fake's call log. A failed
// open is listed too, as the quoted "*.obj" below shows, so a name missing here was never tried.
std::vector<std::string> opened(const FakePlatform& platform) {
  std::vector<std::string> names;
  for (const CallRecord& call : platform.calls) {
    if (call.call == Call::OpenForReading) names.push_back(call.name);
  }
  return names;
}

TEST(CheckerFiles, ANameWithNoExactFormIsNamedAndNeverOpened) {
  FakePlatform platform = commandLine({"?mega.obj", "Omega.obj"});
  platform.inexactArguments = {1};
  // A file does exist under the inexact name, so a checker that opened it would log a second open
  // and print a second result.
  platform.files = {{"?mega.obj", EXAMPLE}, {"Omega.obj", EXAMPLE}};
  EXPECT_EQ(checker::runChecker(platform), 2);
  EXPECT_EQ(platform.standardError, "halvornobjcheck: ?mega.obj: its name cannot be written in the ANSI code page\n");
  EXPECT_EQ(platform.standardOutput, loads("Omega.obj"));
  EXPECT_EQ(opened(platform), std::vector<std::string>{"Omega.obj"});
}

TEST(CheckerFiles, PatternsAreExpandedInTheirFolderInOrder) {
  // The fourth "*.obj" was quoted: a name, not a pattern.
  FakePlatform platform = commandLine({"*.obj", "sub\\pr?g.obj", "none*.obj", "*.obj", "other\\*.obj"}, {1, 2, 3, 5});
  platform.files = {{"b.obj", bad},
                    {"a.obj", EXAMPLE},
                    {"notes.txt", ""},
                    {"sub\\prog.obj", EXAMPLE},
                    {"sub\\deeper\\prog.obj", bad},
                    {"other\\x\x80.obj", EXAMPLE}};
  // Status 2, for names that gave no file to check, wins over the refusal of b.obj, which alone
  // would give 1.
  EXPECT_EQ(checker::runChecker(platform), 2);
  // A pattern's matches keep its folder in front, and a.obj comes before b.obj. The pattern for
  // sub does not reach into sub\deeper, and the match in other is not opened because its name has
  // no exact form.
  EXPECT_EQ(opened(platform), (std::vector<std::string>{"a.obj", "b.obj", "sub\\prog.obj", "*.obj"}));
  const std::string output = platform.standardOutput;
  EXPECT_TRUE(output.starts_with(loads("a.obj") + "b.obj:1:11: error:")) << output;
  EXPECT_TRUE(output.ends_with("b.obj: refused: line 1 fails its check\n" + loads("sub\\prog.obj"))) << output;
  EXPECT_EQ(platform.standardError,
            "halvornobjcheck: none*.obj: no file matches\n"
            "halvornobjcheck: *.obj: File not found\n"
            "halvornobjcheck: other\\x?.obj: its name cannot be written in the ANSI code page\n");
}

TEST(CheckerFiles, SlashQuestionMarkIsHelpUnlessAfterTheEndOfOptions) {
  // No file is set up, so trying prog.obj would end in status 2; status 0 shows that help wins
  // even after a file name.
  FakePlatform help = commandLine({"prog.obj", "/?"});
  EXPECT_EQ(checker::runChecker(help), 0);
  EXPECT_TRUE(help.standardOutput.starts_with("Usage: halvornobjcheck ")) << help.standardOutput;
  FakePlatform file = commandLine({"--", "/?"});
  EXPECT_EQ(checker::runChecker(file), 2);
  EXPECT_EQ(file.standardError, "halvornobjcheck: /?: File not found\n");
}

TEST(CheckerFiles, HelpNamesTheDocumentsBesideTheProgramWhereTheyAre) {
  FakePlatform beside = commandLine({"/?"});
  beside.documentsBeside = true;
  EXPECT_EQ(checker::runChecker(beside), 0);
  for (const char* named : {"halvornobjcheck.txt", "README.txt", "object-format.md", "/? is --help"}) {
    EXPECT_NE(beside.standardOutput.find(named), std::string::npos) << named;
  }
  FakePlatform manualPages = commandLine({"--help"});
  EXPECT_EQ(checker::runChecker(manualPages), 0);
  // What is said of the documents comes after the common help text, so the shorter help must be a
  // prefix of the longer one.
  EXPECT_TRUE(beside.standardOutput.starts_with(manualPages.standardOutput));
  EXPECT_EQ(manualPages.standardOutput.find("README.txt"), std::string::npos);
}

TEST(CheckerFiles, TheSystemsWordsWhereTheLoadersHaveNone) {
  struct Case {
    SystemCode code;
    const char* reason;
  };
  const Case cases[] = {
      {123, "The name is not valid"},  // the system's words
      {2, "File not found"},           // the loader's, though the system has words too
      {21, "The device is not ready"},  // a device error, which the loader numbers without words
      {1234, "Unknown Run-Time error : 1234"},  // no words anywhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FakePlatform platform = commandLine({"prog.obj"});
    platform.files["prog.obj"] = EXAMPLE;
    platform.systemMessages = {
        {123, "The name is not valid"}, {2, "The file is not there"}, {21, "The device is not ready"}};
    // The first open fails with the code although the file is there, so the words after the name
    // depend on the code alone.
    platform.failures = {{Call::OpenForReading, 0, c.code}};
    EXPECT_EQ(checker::runChecker(platform), 2);
    EXPECT_EQ(platform.standardError, std::string("halvornobjcheck: prog.obj: ") + c.reason + "\n");
  }
}

TEST(CheckerFiles, TextLinesEndAsTheSystemEndsThemButJsonDoesNot) {
  // True when the text is not empty, ends in CR LF and has a CR right before each LF. It looks
  // back one character from each LF, so an LF at position 0 must be turned down first.
  const auto crlfOnly = [](const std::string& text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      if (at == 0 || text[at - 1] != '\r') return false;
    }
    return !text.empty() && text.ends_with("\r\n");
  };
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--records", "prog.obj", "bad.obj", "missing.obj"}, {"--help"}, {"--version"}, {"--loud"}}) {
    SCOPED_TRACE(arguments[0]);
    FakePlatform platform = commandLine(arguments);
    platform.lineEnd = "\r\n";
    platform.files = {{"prog.obj", EXAMPLE}, {"bad.obj", bad}};
    checker::runChecker(platform);
    // Either stream may be empty on its own, as the check below allows, so this one makes sure
    // that a run that wrote nothing does not pass.
    EXPECT_FALSE(platform.standardOutput.empty() && platform.standardError.empty());
    for (const std::string* text : {&platform.standardOutput, &platform.standardError}) {
      EXPECT_TRUE(text->empty() || crlfOnly(*text)) << *text;
    }
  }
  FakePlatform json = commandLine({"--json", "prog.obj"});
  json.lineEnd = "\r\n";
  json.files = {{"prog.obj", EXAMPLE}};
  EXPECT_EQ(checker::runChecker(json), 0);
  EXPECT_EQ(std::count(json.standardOutput.begin(), json.standardOutput.end(), '\r'), 0);
  EXPECT_TRUE(json.standardOutput.ends_with("}\n"));
}

}  // namespace
}  // namespace halvorn::testing
