// The checker's command line, its files and its exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "checker/checker_options.h"
#include "checker/checker_outcome.h"
#include "checker/checker_run.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using checker::Action;

// The arguments come without the program's name in front, unlike FakePlatform's, which begin with
// it.
checker::CheckerOptions parsed(const std::vector<std::string>& arguments) {
  return checker::parseCheckerOptions(arguments);
}

TEST(CheckerOptions, TakeTheLoadersAddressSyntaxInRange) {
  struct Case {
    std::vector<std::string> arguments;
    std::int32_t address;
  };
  // The first row has no option and gets the default, $2FA3. The others cover both spellings of
  // the option, its place before or after the file, and the number forms: $ and 0x for
  // hexadecimal, % for binary (%1111 is 15), & for octal (&17 is 8 + 7 = 15), and a leading space
  // and plus sign. 0 and 65535 are the two ends of the range.
  for (const Case& c : std::vector<Case>{{{"a.obj"}, 0x2FA3},
                                         {{"--load-address", "$1000", "a.obj"}, 0x1000},
                                         {{"--load-address=0x1000", "a.obj"}, 0x1000},
                                         {{"a.obj", "--load-address", "%1111"}, 15},
                                         {{"--load-address", "&17", "a.obj"}, 15},
                                         {{"--load-address", " +65535", "a.obj"}, 65535},
                                         {{"--load-address", "0", "a.obj"}, 0}}) {
    const checker::CheckerOptions options = parsed(c.arguments);
    EXPECT_EQ(options.usageError, "") << c.arguments[0];
    EXPECT_EQ(options.loadAddress, c.address) << c.arguments[0];
  }
}

TEST(CheckerOptions, RefuseWhatTheLoaderWouldTakeSilently) {
  // Two different messages for a bad address: "12x" and the empty text are no number at all, while
  // 65536 and -1 are numbers just past either end of the range. The -1 row also shows that an
  // argument starting with a dash is taken as the address after --load-address, not as an unknown
  // option.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--load-address", "12x", "a.obj"}, "'12x' is not a load address"},
      {{"--load-address", "", "a.obj"}, "'' is not a load address"},
      {{"--load-address", "65536", "a.obj"}, "load address '65536' is outside 0..65535"},
      {{"--load-address", "-1", "a.obj"}, "load address '-1' is outside 0..65535"},
      {{"a.obj", "--load-address"}, "option '--load-address' needs an address"},
      {{"--loud", "a.obj"}, "unknown option '--loud'"},
      {{"-j", "a.obj"}, "unknown option '-j'"},
      {{"--json"}, "no object file named"},
      {{}, "no object file named"},
  };
  for (const auto& [arguments, error] : cases) EXPECT_EQ(parsed(arguments).usageError, error);
}

TEST(CheckerOptions, TheServerAndTheReportsCombinedAsTheyMean) {
  // No object file is named here and that is no error: --lsp lifts the demand for one.
  const checker::CheckerOptions serve = parsed({"--lsp", "--load-address", "$1000", "--no-warnings"});
  EXPECT_EQ(serve.usageError, "");
  EXPECT_EQ(serve.action, Action::serve);
  EXPECT_EQ(serve.loadAddress, 0x1000);
  EXPECT_TRUE(serve.silenced.any());
  const checker::CheckerOptions sarif = parsed({"--sarif", "--no-warn", "lower-case-p", "a.obj", "b.obj"});
  EXPECT_EQ(sarif.usageError, "");
  EXPECT_TRUE(sarif.sarif);
  EXPECT_EQ(sarif.files.size(), 2u);
  // --help wins although --lsp comes first.
  EXPECT_EQ(parsed({"--lsp", "--help"}).action, Action::help);
  // Several of these name the options in the reverse order of the message, so the wording must not
  // depend on which came first. "-" counts as an object file for --lsp, and a bad address is
  // refused in server mode too.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"--lsp", "a.obj"}, "--lsp takes no object file: the editor sends the documents"},
      {{"--lsp", "-"}, "--lsp takes no object file: the editor sends the documents"},
      {{"--lsp", "--json"}, "--lsp answers in the protocol: it takes no --json, --sarif or --records"},
      {{"--sarif", "--lsp"}, "--lsp answers in the protocol: it takes no --json, --sarif or --records"},
      {{"--lsp", "--records"}, "--lsp answers in the protocol: it takes no --json, --sarif or --records"},
      {{"--sarif", "--json", "a.obj"}, "--json and --sarif are two reports: name one"},
      {{"--sarif", "--records", "a.obj"}, "--records explains records in the text report, not in SARIF"},
      {{"--lsp", "--html"}, "--lsp answers in the protocol: it takes no --html or --map"},
      {{"--map", "--lsp"}, "--lsp answers in the protocol: it takes no --html or --map"},
      {{"--html", "--json", "a.obj"}, "--html and --json are two reports: name one"},
      {{"--sarif", "--html", "a.obj"}, "--html and --sarif are two reports: name one"},
      {{"--html", "--records", "a.obj"}, "--records explains records in the text report; the HTML page shows every line"},
      {{"--map", "--html", "a.obj"}, "--map draws the store in the text report; the HTML page has a map of its own"},
      {{"--json", "--map", "a.obj"}, "--map draws the store in the text report; the HTML page has a map of its own"},
      {{"--sarif"}, "no object file named"},
      {{"--lsp", "--load-address", "x"}, "'x' is not a load address"},
  };
  for (const auto& [arguments, error] : refused) EXPECT_EQ(parsed(arguments).usageError, error);
}

TEST(CheckerOptions, FilesDashAndTheEndOfOptions) {
  // A lone "-" is kept as a file. The "--" itself is dropped, and what follows it is a file name
  // even where it looks like an option.
  const checker::CheckerOptions options = parsed({"--json", "a.obj", "-", "--", "--json", "-x"});
  EXPECT_TRUE(options.json);
  EXPECT_EQ(options.files, (std::vector<std::string>{"a.obj", "-", "--json", "-x"}));
  // Of --version and --help the first one named decides the action.
  EXPECT_EQ(parsed({"a.obj", "--version", "--help"}).action, Action::version);
  // Parsing goes on after --help, so an unknown option behind it is still an error.
  EXPECT_EQ(parsed({"--help", "--loud"}).usageError, "unknown option '--loud'");
}

const std::string bad = "P104A9008DC6\r\n";

TEST(CheckerRun, UsageErrorsGoToStandardErrorWithStatus2) {
  // The object file exists and would load, so the empty output shows that a usage error ends the
  // run before a file is checked.
  const CheckerOutcome refused = checkWith({"--load-address", "70000", "prog.obj"}, {{"prog.obj", EXAMPLE}});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.output, "");
  // The whole text is compared, so a change to the usage lines must be made here as well.
  EXPECT_EQ(refused.error,
            "halvornobjcheck: load address '70000' is outside 0..65535\n"
            "Usage: halvornobjcheck [--load-address ADDRESS] [--json | --sarif | --html]\n"
            "                       [--records] [--map] [--no-warn NAME]... [--no-warnings]\n"
            "                       OBJECTFILE...\n"
            "       halvornobjcheck --lsp [--load-address ADDRESS] [--no-warn NAME]... [--no-warnings]\n");
}

TEST(CheckerRun, LspWithoutAServerInTheBuildIsStatus2) {
  const CheckerOutcome refused = checkWith({"--lsp"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.error, "halvornobjcheck: this build has no language server\n");
  // Status 2 again, but for another reason: the file name beside --lsp is already a usage error.
  EXPECT_EQ(checkWith({"--lsp", "a.obj"}).status, 2);
}

TEST(CheckerRun, HelpAndVersion) {
  const CheckerOutcome help = checkWith({"--help"});
  EXPECT_EQ(help.status, 0);
  // Help that was asked for goes to standard output with status 0; after a usage error the same
  // usage lines go to standard error.
  EXPECT_TRUE(help.output.starts_with("Usage: halvornobjcheck [--load-address ADDRESS] [--json | --sarif | --html]\n"));
  EXPECT_NE(help.output.find("Exit status: 0 when the loader would load every file named"), std::string::npos);
  // The space after each name makes it match as a whole word.
  for (const char* option : {"--sarif ", "--html ", "--map ", "--lsp "}) EXPECT_NE(help.output.find(option), std::string::npos) << option;
  const CheckerOutcome version = checkWith({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string("halvornobjcheck ") + HALVORN_VERSION + "\n");
}

// The options that the manual page's OPTIONS section gives an entry, as
// typed ("\\-" made "-").
std::vector<std::string> manualPageOptions() {
  std::ifstream page(HALVORN_CHECKER_MAN_PAGE);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. If the page
  // does not open, the loop reads nothing and the empty list fails the caller's count.
  EXPECT_TRUE(page.is_open()) << HALVORN_CHECKER_MAN_PAGE;
  std::vector<std::string> options;
  bool inSection = false;
  bool entryNext = false;
  for (std::string line; std::getline(page, line);) {
    // Any other section heading turns this off again, so a .TP entry elsewhere in the page is not
    // taken for an option.
    if (line.starts_with(".SH")) inSection = line == ".SH OPTIONS";
    if (!inSection) continue;
    if (line == ".TP") {
      entryNext = true;
      continue;
    }
    if (!entryNext) continue;
    // Reset at once: only the line right after .TP names the option, and the description below it
    // is skipped until the next .TP.
    entryNext = false;
    // ".B \-\-json" or ".BI \-\-no\-warn " name"": the option is the first word.
    std::string word = line.substr(line.find(' ') + 1);
    // For the .BI example this cuts at the space after the option and drops the argument's name.
    // In the .B example there is no further space, so the word stays whole.
    word = word.substr(0, word.find(' '));
    // Each turn removes one backslash and keeps its dash: "\-\-json" becomes "-\-json", then
    // "--json".
    for (std::size_t at; (at = word.find("\\-")) != std::string::npos;) word.erase(at, 1);
    options.push_back(word);
  }
  return options;
}

TEST(CheckerRun, HelpListsEveryOptionOfTheManualPage) {
  const std::vector<std::string> options = manualPageOptions();
  // Without this floor an empty or misread page would let the loop below pass with nothing
  // checked.
  ASSERT_GE(options.size(), 10u);
  const std::string help = checkWith({"--help"}).output;
  for (const std::string& option : options) {
    // Each in the help's own list of options, at the start of its line.
    EXPECT_NE(help.find("\n  " + option + " "), std::string::npos) << option;
  }
}

TEST(CheckerRun, TheWorstFileDecidesTheStatus) {
  const std::map<std::string, std::string> files = {{"good.obj", EXAMPLE}, {"bad.obj", bad}};
  EXPECT_EQ(checkWith({"good.obj", "good.obj"}, files).status, 0);
  // The refused file stands in the middle, so neither the first nor the last file's result can
  // pass for the status of the run.
  EXPECT_EQ(checkWith({"good.obj", "bad.obj", "good.obj"}, files).status, 1);
  // A file that cannot be read: named on standard error with the system's
  // reason, the others still checked.
  const CheckerOutcome missing = checkWith({"bad.obj", "missing.obj", "good.obj"}, files);
  // A file that cannot be read (2) outweighs one that is refused (1).
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.error, "halvornobjcheck: missing.obj: File not found\n");
  EXPECT_NE(missing.output.find("bad.obj: refused: line 1 fails its check\n"), std::string::npos);
  // The last file's verdict closes the output, so the run went on past the missing one. Both ends
  // of the image belong to it: $2FA3 to $2FA6 is 4 bytes.
  EXPECT_TRUE(missing.output.ends_with("good.obj: loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry\n"));
  EXPECT_EQ(missing.output.find("missing.obj"), std::string::npos);
}

TEST(CheckerRun, ReadsStandardInputForADash) {
  // The third argument is what standard input holds. No files are given, so the text can come from
  // nowhere else, and the dash serves as the file's name in the output.
  const CheckerOutcome piped = checkWith({"--records", "-"}, {}, EXAMPLE);
  EXPECT_EQ(piped.status, 0);
  EXPECT_TRUE(piped.output.starts_with("-:1: P4 entry 0 \"MAINPROG\" at $2FA3\n"));
  EXPECT_TRUE(piped.output.ends_with("-: loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry\n"));
}

TEST(CheckerRun, AReadThatFailsMidwayIsStatus2) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "--records", "prog.obj"};
  platform.files["prog.obj"] = EXAMPLE;
  // Sixteen bytes to a read, so the file takes more than one and the failure comes after part of
  // it has been read.
  platform.readBlockSize = 16;
  platform.failures = {{Call::Read, 1, 5}};
  EXPECT_EQ(checker::runChecker(platform), 2);
  // What was read is explained; nothing is claimed about the rest.
  EXPECT_EQ(platform.standardOutput, "prog.obj:1: P4 entry 0 \"MAINPROG\" at $2FA3\n");
  // System code 5 from the failure above, told in words after the file's name. The exact match on
  // standard output also rules out a verdict line there.
  EXPECT_EQ(platform.standardError, "halvornobjcheck: prog.obj: Access denied\n");
}

TEST(CheckerRun, ARefusedStandardOutputIsStatus2) {
  // A full disk is told; a pipe whose reader has gone (POSIX's EPIPE and
  // Windows' broken pipe are 109, a pipe being closed 232) ends the check
  // quietly, at the first write it refuses.
  const struct {
    SystemCode code;
    const char* error;
  } rows[] = {
      {112, "halvornobjcheck: standard output: Disk Full\n"},
      {109, ""},
      {232, ""},
  };
  // Enough lines to fill the output buffer (1 MiB) more than once before the end.
  std::string many;
  // The input is 50000 lines of 14 bytes, 700000 in all. The explanations fill the buffer of
  // 1048576 bytes once if they average 21 characters a line, and twice at 42, so shortening their
  // text much would weaken this test.
  for (int i = 0; i < 50000; ++i) many += "P104A9008DC5\r\n";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    // A new platform for each row, so that the calls counted below belong to this row's run alone.
    FakePlatform platform;
    // The second file is there to be left alone: it would be opened next if the run went on after
    // the refusal.
    platform.arguments = {"halvornobjcheck", "--records", "many.obj", "prog.obj"};
    platform.files["many.obj"] = many;
    platform.files["prog.obj"] = EXAMPLE;
    // Number 0 is the first write, so no output gets through at all.
    platform.failures = {{Call::WriteStandardOutput, 0, row.code}};
    // The status is 2 for a closed pipe too, although nothing is printed about it.
    EXPECT_EQ(checker::runChecker(platform), 2);
    EXPECT_EQ(platform.standardError, row.error);
    const std::vector<Call> calls = platform.callKinds();
    // Exactly one attempt: a second try, or a flush at the end of the run, would make it two.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::WriteStandardOutput), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::OpenForReading), 1) << "no file after the refusal";
  }
}

}  // namespace
}  // namespace halvorn::testing
