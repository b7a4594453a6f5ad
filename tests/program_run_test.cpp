// The run around the loader: command line, prompt, file set-up, output
// files, exit statuses and the failure report, on the fake platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "code_page_932.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

TEST(ProgramRun, LoadsTheExample) {
  FakePlatform platform = fakeWithObject(EXAMPLE);
  const RunOutcome outcome = runOnFake(platform);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, BANNER + line("Program MAINPROG Loaded ") + createdFor("prog.obj", "2FA3"));
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(platform.files["prog.bin"], EXAMPLE_IMAGE);
  EXPECT_EQ(platform.files["prog.proc"], procTable({{0, 0x2FA3}}));
  // The run must close both output files itself; the fake would still show them as open.
  EXPECT_FALSE(platform.isOpen("prog.bin"));
  EXPECT_FALSE(platform.isOpen("prog.proc"));
}

TEST(ProgramRun, CreatesBothOutputFilesBeforeReading) {
  FakePlatform platform = fakeWithObject("P9");
  runOnFake(platform);
  const std::vector<Call> kinds = platform.callKinds();
  // The banner, the object file opened, both output files created, and only then the first read.
  // Fewer than five calls would make this range invalid.
  const std::vector<Call> start(kinds.begin(), kinds.begin() + 5);
  EXPECT_EQ(start, (std::vector<Call>{Call::WriteStandardOutput, Call::OpenForReading, Call::CreateForWriting,
                                      Call::CreateForWriting, Call::Read}));
}

// `more` holds the arguments that follow the object file's name.
struct AddressCase {
  std::vector<std::string> more;
  std::string output;  // after the banner
};

TEST(ProgramRun, TakesTheLoadAddressFromTheSecondArgument) {
  // An object of "P9" alone names no program, so the name prints as eight zero bytes. They are
  // built by count because a literal would end at the first one.
  const std::string plain = line("Program " + std::string(8, '\0') + " Loaded ");
  const std::string outOfRange = line("Load address out of range");
  // 4096 is $1000, and "$", "0x" and "x" all mark hexadecimal. A leading blank is accepted, but
  // text that is no number as a whole ("1000h", "4096 ", "") falls back to 2FA3, as does a line
  // with a further argument. A number that reads well but lies outside 0 to 65535 is refused
  // instead.
  const AddressCase cases[] = {
      {{}, plain + createdFor("prog.obj", "2FA3")},
      {{"4096"}, plain + createdFor("prog.obj", "1000")},
      {{"$1000"}, plain + createdFor("prog.obj", "1000")},
      {{"0x1000"}, plain + createdFor("prog.obj", "1000")},
      {{"x1000"}, plain + createdFor("prog.obj", "1000")},
      {{" 4096"}, plain + createdFor("prog.obj", "1000")},
      {{"0"}, plain + createdFor("prog.obj", "0000")},
      {{"65535"}, plain + createdFor("prog.obj", "FFFF")},
      {{"1000h"}, plain + createdFor("prog.obj", "2FA3")},
      {{"4096 "}, plain + createdFor("prog.obj", "2FA3")},
      {{""}, plain + createdFor("prog.obj", "2FA3")},
      {{"$1000", "extra"}, plain + createdFor("prog.obj", "2FA3")},
      {{"-1"}, outOfRange},
      {{"$FFFFFFFF"}, outOfRange},
      {{"65536"}, outOfRange},
      {{"-2147483648"}, outOfRange},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.more.empty() ? "(none)" : "\"" + c.more[0] + "\"");
    FakePlatform platform = fakeWithObject("P9", c.more);
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.output, BANNER + c.output);
    const bool refused = c.output == outOfRange;
    EXPECT_EQ(outcome.status, refused ? 1 : 0);
    // A refused address is refused before any file is touched.
    EXPECT_EQ(platform.files.count("prog.bin"), refused ? 0u : 1u);
  }
}

TEST(ProgramRun, RefusesAMissingObjectFile) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  // An empty name and an empty command line both go straight to the message; neither brings up the
  // prompt, which a command line of the program's name alone does.
  const Case cases[] = {
      {"missing file", {"loader", "nothere.obj"}},
      {"a directory", {"loader", "dir.obj"}},
      {"an empty name", {"loader", ""}},
      {"no command line at all", {}},
      {"a valid address does not help", {"loader", "nothere.obj", "$1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.arguments = c.arguments;
    // "dir.obj" is known only as a directory, so opening it for reading finds no file.
    platform.directories.insert("dir.obj");
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.output, BANNER + line("No such file"));
    EXPECT_EQ(outcome.status, 1);
    // No output file may be left behind by a run that had no object file.
    EXPECT_TRUE(platform.files.empty());
  }
}

// A name that the code page of names cannot hold arrives with "?" in place
// of what it lacks; "Omega.obj" and "?.obj" stand by for the files that a
// look-alike or the marked text would name, and neither may be touched.
TEST(ProgramRun, RefusesANameWithNoExactFormAsMissing) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // Indexes into `arguments`: 1 is the object file's name, 2 the address.
    std::set<std::size_t> inexact;
    std::string input;  // typed at the prompt
    std::string output;  // after the banner
  };
  const std::string missing = line("No such file");
  const Case cases[] = {
      {"the name", {"loader", "?mega.obj"}, {1}, "", missing},
      {"the name, with an address", {"loader", "?mega.obj", "$1000"}, {1}, "", missing},
      {"a name that looks like /? once marked", {"loader", "/?"}, {1}, "", missing},
      // The range of an exact address is still told first, as for any name.
      {"the name, with an address out of range", {"loader", "?mega.obj", "65536"}, {1}, "",
       line("Load address out of range")},
      {"typed at the prompt", {"loader"}, {}, "\x80mega.obj\r\n", "Filename to load> " + missing},
      // An address held only as a look-alike is no number, whatever its
      // text: the default.
      {"the address", {"loader", "prog.obj", "4096"}, {2}, "",
       line("Program MAINPROG Loaded ") + createdFor("prog.obj", "2FA3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.arguments = c.arguments;
    platform.inexactArguments = c.inexact;
    // Makes "/?" a help switch, so its row shows that an argument not held exactly is not taken
    // for one.
    platform.extraHelpSwitches = {"/?"};
    platform.lackedBytes = "\x80";
    platform.standardInput = c.input;
    // Files exist under the marked names and the look-alike, so "No such file" can come only from
    // the refusal and not from a file that is absent.
    for (const char* name : {"prog.obj", "?mega.obj", "/?", "Omega.obj"}) platform.files[name] = EXAMPLE;
    const std::map<std::string, std::string> before = platform.files;
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.output, BANNER + c.output);
    EXPECT_EQ(outcome.error, "");
    // Only the row with the inexact address has an exact name, and it loads.
    const bool loaded = c.inexact.count(2) != 0;
    EXPECT_EQ(outcome.status, loaded ? 0 : 1);
    if (!loaded) {
      EXPECT_EQ(platform.files, before);
      // An attempt to open would be logged even if it failed, so this shows that none was made.
      for (const CallRecord& call : platform.calls) EXPECT_NE(call.call, Call::OpenForReading);
    }
  }
}

TEST(ProgramRun, PromptsForTheNameWithoutArguments) {
  struct Case {
    const char* name;
    std::string input;
    // The most bytes one read gives; small blocks spread the name over several reads.
    std::size_t block;
    std::string output;
  };
  const std::string prompt = "Filename to load> ";
  const std::string loaded = line("Program MAINPROG Loaded ");
  // The name ends at CR LF, LF, Ctrl-Z or the end of the input, and what follows is not used. An
  // empty first line is the answer, so the "prog.obj" on the line after it is not tried.
  const Case cases[] = {
      {"CR LF", "prog.obj\r\nignored\r\n", 4096, loaded + createdFor("prog.obj", "2FA3")},
      {"lone LF, read a byte at a time", "prog.obj\nignored", 1, loaded + createdFor("prog.obj", "2FA3")},
      {"no line end", "prog.obj", 3, loaded + createdFor("prog.obj", "2FA3")},
      {"Ctrl-Z", "prog.obj\x1aignored", 4096, loaded + createdFor("prog.obj", "2FA3")},
      {"blanks are kept", "  my prog.obj \r\n", 4096, loaded + createdFor("  my prog.obj ", "2FA3")},
      {"an empty line", "\r\nprog.obj\r\n", 4096, line("No such file")},
      {"input at its end", "", 4096, line("No such file")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.arguments = {"loader"};
    platform.files["prog.obj"] = EXAMPLE;
    // With the blanks trimmed the name would be "my prog.obj", which is no file here, so the row
    // loads only if they are kept.
    platform.files["  my prog.obj "] = EXAMPLE;
    platform.standardInput = c.input;
    platform.readBlockSize = c.block;
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.output, BANNER + prompt + c.output);
  }
}

TEST(ProgramRun, NamesTheOutputFilesAfterTheObjectFile) {
  // The base ends at the first dot after the last separator: "a.b.c" gives "a", while the dot in
  // "sub.dir" does not count. "dir/.obj" has nothing before its dot, so its files are "dir/.bin"
  // and "dir/.proc".
  const std::pair<const char*, const char*> cases[] = {
      {"prog.obj", "prog"},       {"a.b.c", "a"},           {"prog", "prog"},
      {"sub.dir/prog.obj", "sub.dir/prog"}, {"./prog.obj", "./prog"}, {"dir/.obj", "dir/"},
  };
  for (const auto& [name, base] : cases) {
    SCOPED_TRACE(name);
    FakePlatform platform;
    platform.arguments = {"loader", name};
    platform.files[name] = "P9";
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.status, 0);
    // An object that loads nothing still gives an image of one zero byte and a full table of 200.
    EXPECT_EQ(platform.files[std::string(base) + ".bin"], std::string(1, '\0'));
    EXPECT_EQ(platform.files[std::string(base) + ".proc"], std::string(200, '\0'));
    // The object file and the two outputs, and no file under another name.
    EXPECT_EQ(platform.files.size(), 3u);
  }
}

TEST(ProgramRun, NamesOutputFilesByCharactersOfTheAnsiCodePage) {
  // As on Windows in code page 932, where "\x95\x5C" is one character.
  const std::string table = TRAIL5C;
  const struct {
    std::string name;
    // True when the name comes through the prompt, false when it is an argument, so that both ways
    // in are held to the same rule.
    bool typed;
    std::string base;
  } cases[] = {
      {table + ".obj", false, table},
      {"a." + table + ".obj", false, "a"},
      {"sub." + table + "\\" + table + "p.obj", false, "sub." + table + "\\" + table + "p"},
      {table + ".d\\a." + table + ".v2", true, table + ".d\\a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.separators = "\\/:";
    // Tells the program which bytes begin a character of two bytes.
    platform.leads = codePage932LeadBytes();
    platform.arguments = {"loader"};
    if (c.typed) {
      platform.standardInput = c.name + "\r\n";
    } else {
      platform.arguments.push_back(c.name);
    }
    platform.files[c.name] = EXAMPLE;
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, BANNER + (c.typed ? "Filename to load> " : "") + line("Program MAINPROG Loaded ") +
                                  createdFor(c.name, "2FA3"));
    EXPECT_EQ(platform.files[c.base + ".bin"], EXAMPLE_IMAGE);
    EXPECT_EQ(platform.files[c.base + ".proc"], procTable({{0, 0x2FA3}}));
    EXPECT_EQ(platform.files.size(), 3u);
  }
}

// The report's lines, checked in full apart from the code address.
void expectFailureReport(const std::string& error, const std::string& message,
                         const std::vector<std::string>& chain) {
  // The message, then one indented line for each routine, innermost first, then an empty line.
  std::string expected = "EInOutError: " + message + "\r\n";
  for (const std::string& routine : chain) expected += "  " + routine + "\r\n";
  expected += "\r\n";
  static const std::regex firstLine("An unhandled exception occurred at \\$[0-9A-F]{8}:\r\n");
  std::smatch match;
  // Anchored at the start, so that nothing may come before the first line. The assertion leaves
  // only this function when it fails; the calling test goes on.
  ASSERT_TRUE(std::regex_search(error, match, firstLine, std::regex_constants::match_continuous)) << error;
  // The rest is compared whole, so extra text after the report fails as well.
  EXPECT_EQ(error.substr(static_cast<std::size_t>(match.length())), expected);
}

TEST(ProgramRun, RefusesToOverwriteTheObjectFileBeforeCreatingEither) {
  // The object file under either output name; the other output file holds
  // an earlier image or table, or does not exist.
  struct Case {
    const char* object;
    const char* other;
    bool otherExists;
  };
  // With "prog.proc" as the object, creating the image first would empty the earlier "prog.bin"
  // before the table's name was refused. Hence both names have to be checked before either is
  // created.
  const Case cases[] = {
      {"prog.bin", "prog.proc", true},
      {"prog.proc", "prog.bin", true},
      {"prog.proc", "prog.bin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + (c.otherExists ? ", other file exists" : ", no other file"));
    FakePlatform platform;
    platform.arguments = {"loader", c.object};
    platform.files[c.object] = EXAMPLE;
    if (c.otherExists) platform.files[c.other] = "earlier";
    const RunOutcome outcome = runOnFake(platform);
    EXPECT_EQ(outcome.status, 217);
    EXPECT_EQ(outcome.output, BANNER);
    expectFailureReport(outcome.error, "Access denied", {"OPENFILES", "main"});
    EXPECT_EQ(platform.files[c.object], EXAMPLE);
    if (c.otherExists) {
      EXPECT_EQ(platform.files[c.other], "earlier");
    } else {
      EXPECT_EQ(platform.files.count(c.other), 0u);
    }
    const std::vector<Call> kinds = platform.callKinds();
    // The fake logs refused creations too, so a count of 0 means that none was even tried.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Call::CreateForWriting), 0);
  }
}

TEST(ProgramRun, RefusesTwoOutputNamesThatReachOneFileBeforeCreatingEither) {
  // The output names as links (symbolic or hard alike, to a file that may
  // not exist yet); the files as they were before the run.
  struct Case {
    const char* what;
    // From a name to the name it leads to.
    std::map<std::string, std::string> links;
    std::map<std::string, std::string> earlier;  // besides prog.obj
    bool refused = true;                         // before either file is created; else loaded
  };
  // In the chain, "prog.proc" goes to "a", "b" and then "prog.bin", so the clash shows only when
  // links are followed to their end. In the last row the ends are "c" and "d", two files, and the
  // run loads.
  const Case cases[] = {
      {"the table a link to the image", {{"prog.proc", "prog.bin"}}, {{"prog.bin", "earlier image"}}},
      {"the image a link to the table", {{"prog.bin", "prog.proc"}}, {{"prog.proc", "earlier table"}}},
      {"the table a link to the image not made yet", {{"prog.proc", "prog.bin"}}, {}},
      {"the image a link to the table not made yet", {{"prog.bin", "prog.proc"}}, {}},
      {"a chain of links", {{"prog.proc", "a"}, {"a", "b"}, {"b", "prog.bin"}}, {}},
      {"both links to a third file", {{"prog.bin", "c"}, {"prog.proc", "c"}}, {{"c", "earlier"}}},
      {"both links to a third name", {{"prog.bin", "c"}, {"prog.proc", "d"}, {"d", "c"}}, {}},
      // Links to files of their own are output files like any other.
      {"links to two files", {{"prog.bin", "c"}, {"prog.proc", "d"}}, {{"c", "earlier"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform = fakeWithObject(EXAMPLE);
    platform.links = c.links;
    for (const auto& [name, bytes] : c.earlier) platform.files[name] = bytes;
    // Taken after the earlier files are in place, so that it holds just what the run found.
    const std::map<std::string, std::string> before = platform.files;
    const RunOutcome outcome = runOnFake(platform);
    if (!c.refused) {
      EXPECT_EQ(outcome.status, 0);
      // The bytes lie under the link's target, "c" for the image and "d" for the table; the link
      // names have no entry of their own in `files`.
      EXPECT_EQ(platform.files[platform.reached("prog.bin")], EXAMPLE_IMAGE);
      EXPECT_EQ(platform.files[platform.reached("prog.proc")], procTable({{0, 0x2FA3}}));
      continue;
    }
    EXPECT_EQ(outcome.status, 217);
    EXPECT_EQ(outcome.output, BANNER);
    expectFailureReport(outcome.error, "Access denied", {"OPENFILES", "main"});
    // Every file as it was, and no other made.
    EXPECT_EQ(platform.files, before);
    const std::vector<Call> kinds = platform.callKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Call::CreateForWriting), 0);
  }
}

TEST(ProgramRun, LeavesTwoOutputNamesItCannotLookAtToTheirCreation) {
  // The look at the table's name fails, as a stat the system refuses: the
  // image is created empty, and the table, the image's file open for
  // writing, is refused.
  FakePlatform platform = fakeWithObject(EXAMPLE);
  platform.links = {{"prog.proc", "prog.bin"}};
  platform.files["prog.bin"] = "earlier image";
  // The check before creation skips this name, sees "prog.bin" alone and finds no clash, so the
  // run goes on to create the files.
  platform.unlookable = {"prog.proc"};
  const RunOutcome outcome = runOnFake(platform);
  EXPECT_EQ(outcome.status, 217);
  EXPECT_EQ(outcome.output, BANNER);
  expectFailureReport(outcome.error, "Access denied", {"OPENFILES", "main"});
  EXPECT_EQ(platform.files["prog.bin"], "");
  // Creation acts on the file reached, so no entry under the link's own name may appear.
  EXPECT_EQ(platform.files.count("prog.proc"), 0u);
}

TEST(ProgramRun, ContinuesWritesThatTheSystemTakesInPart) {
  FakePlatform platform = fakeWithObject(EXAMPLE);
  // A code of 0 makes each a success that takes fewer bytes than offered: one and then two bytes
  // of the image, and 199 of the table's 200. The writer must go on from where each write stopped;
  // starting over would repeat bytes, and stopping would lose the table's last one.
  platform.failures = {{Call::Write, 0, 0, 1, "prog.bin"}, {Call::Write, 1, 0, 2, "prog.bin"},
                       {Call::Write, 0, 0, 199, "prog.proc"}};
  const RunOutcome outcome = runOnFake(platform);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(platform.files["prog.bin"], EXAMPLE_IMAGE);
  EXPECT_EQ(platform.files["prog.proc"], procTable({{0, 0x2FA3}}));
}

TEST(ProgramRun, WritesEachOutputFileInOneCall) {
  FakePlatform platform = fakeWithObject(EXAMPLE);
  runOnFake(platform);
  const std::vector<Call> kinds = platform.callKinds();
  // One call for the image and one for the table. Console output has a call kind of its own and is
  // not counted here.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Call::Write), 2);
}

}  // namespace
}  // namespace halvorn::testing
