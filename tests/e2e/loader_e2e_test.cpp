// The built program run as a process in a fresh directory: standard output,
// standard error, exit status and both output files compared byte for byte.
#include <gtest/gtest.h>

#include "process_runner.h"
#include "record_builders.h"
#include "reported_message.h"
#include "scratch_directory.h"

namespace halvorn::testing {
namespace {

// Adds nothing to the scratch directory fixture but a suite name. Files last from one run to the
// next inside a test, and some tests depend on that.
class LoaderProcess : public ScratchDirectoryTest {};

TEST_F(LoaderProcess, LoadsTheShippedExample) {
  std::ifstream shipped(std::string(HALVORN_EXAMPLES_DIR) + "/prog.obj", std::ios::binary);
  const std::string example((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  // Ties the EXAMPLE constant to the shipped file, so the other tests can write the constant and
  // still exercise the same bytes. The file is read in binary to keep its line ends.
  ASSERT_EQ(example, EXAMPLE);
  writeFile("prog.obj", example);
  const ProcessResult result = runLoader(directory(), {"prog.obj"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, BANNER + line("Program MAINPROG Loaded ") + createdFor("prog.obj", "2FA3"));
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(readFile("prog.bin"), EXAMPLE_IMAGE);
  EXPECT_EQ(readFile("prog.proc"), procTable({{0, 0x2FA3}}));
}

// The old files are far longer than the new ones, so any output file that was not cut to length
// would keep a tail of x. A lone P9 record gives an image of one zero byte and a table of 200.
TEST_F(LoaderProcess, ReplacesEarlierOutputFiles) {
  writeFile("prog.obj", "P9\r\n");
  writeFile("prog.bin", std::string(5000, 'x'));
  writeFile("prog.proc", std::string(5000, 'x'));
  EXPECT_EQ(runLoader(directory(), {"prog.obj"}).status, 0);
  EXPECT_EQ(readFile("prog.bin"), std::string(1, '\0'));
  EXPECT_EQ(readFile("prog.proc"), std::string(200, '\0'));
}

// The comment line counts as a record, so the failure is in number 3. Record 2 was good, yet
// nothing of it may reach the image file.
TEST_F(LoaderProcess, StopsAtAFailedRecordWithEmptyOutputFiles) {
  // The bytes 04, A9, 00 and 8D add up to $13A; the complement of the low byte $3A is $C5, so the
  // line ending in C6 is the wrong one.
  writeFile("prog.obj", "; a comment\r\nP104A9008DC5\r\nP104A9008DC6\r\nP9\r\n");
  const ProcessResult result = runLoader(directory(), {"prog.obj"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, BANNER + line("Checksum error in P1 record ") +
                               line("Loading ended due to checkerror in record : 3") + line("Loading error"));
  EXPECT_EQ(result.error, "");
  EXPECT_TRUE(exists("prog.bin"));
  EXPECT_EQ(readFile("prog.bin"), "");
  EXPECT_EQ(readFile("prog.proc"), "");
}

// 65493 is $FFD5, 43 bytes below the end of a 16-bit address space, so the short record would fit
// by address alone. The address itself is accepted; it is the first record that fails.
TEST_F(LoaderProcess, KeepsTheTopOfTheStoreFree) {
  writeFile("prog.obj", "P104A9008DC5\r\n");
  const ProcessResult result = runLoader(directory(), {"prog.obj", "65493"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, BANNER + line("Store exhausted in P1 record ") +
                               line("Loading ended due to checkerror in record : 1") + line("Loading error"));
}

TEST_F(LoaderProcess, PromptsForTheName) {
  writeFile("prog.obj", EXAMPLE);
  // The braces give the text for standard input. The line end typed after the name must not become
  // part of it, or the file would not be found.
  const ProcessResult typed = runLoader(directory(), {}, {"prog.obj\r\n"});
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.output, BANNER + "Filename to load> " + line("Program MAINPROG Loaded ") +
                              createdFor("prog.obj", "2FA3"));
  EXPECT_EQ(readFile("prog.bin"), EXAMPLE_IMAGE);

  // Input that ends without a name is answered like a missing file, with status 1, and the prompt
  // is not repeated.
  const ProcessResult ended = runLoader(directory(), {}, {""});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.output, BANNER + "Filename to load> " + line("No such file"));
}

TEST_F(LoaderProcess, RefusesAMissingObjectFile) {
  std::filesystem::create_directory(directory() / "dir.obj");
  // The empty string is a real argument: it is refused as a name and brings up no prompt. The file
  // it could leave behind would be called ".bin", hence the last check.
  for (const char* name : {"nothere.obj", "dir.obj", ""}) {
    SCOPED_TRACE(name);
    const ProcessResult result = runLoader(directory(), {name});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, BANNER + line("No such file"));
    EXPECT_EQ(result.error, "");
    EXPECT_FALSE(exists("nothere.bin"));
    EXPECT_FALSE(exists("dir.bin"));
    EXPECT_FALSE(exists(".bin"));
  }
}

TEST_F(LoaderProcess, TakesTheLoadAddressForms) {
  writeFile("prog.obj", "P104A9008DC5\r\n");
  // No record here names the program, so eight zero bytes are printed in place of a name. They are
  // built by count because a literal would end at the first zero.
  const std::string loaded = line("Program " + std::string(8, '\0') + " Loaded ");
  // 4096 is $1000. A blank before the number is accepted, but a blank after it, an empty text or a
  // third argument makes the loader fall back to $2FA3 without an error.
  const std::pair<std::vector<std::string>, const char*> accepted[] = {
      {{"prog.obj", "4096"}, "1000"},  {{"prog.obj", "$1000"}, "1000"}, {{"prog.obj", "0x1000"}, "1000"},
      {{"prog.obj", " 4096"}, "1000"}, {{"prog.obj", "4096 "}, "2FA3"}, {{"prog.obj", ""}, "2FA3"},
      {{"prog.obj", "$1000", "extra"}, "2FA3"},
  };
  for (const auto& [arguments, address] : accepted) {
    SCOPED_TRACE("\"" + arguments[1] + "\"");
    const ProcessResult result = runLoader(directory(), arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, BANNER + loaded + createdFor("prog.obj", address));
  }
  // The accepted runs left both files behind; they must go, or the check below that no image
  // exists would fail.
  std::filesystem::remove(directory() / "prog.bin");
  std::filesystem::remove(directory() / "prog.proc");
  // These read as numbers but lie outside the range, so they stop the run, whereas text that is no
  // number falls back to the default.
  for (const char* address : {"-1", "$FFFFFFFF", "65536"}) {
    SCOPED_TRACE(address);
    const ProcessResult result = runLoader(directory(), {"prog.obj", address});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, BANNER + line("Load address out of range"));
    EXPECT_FALSE(exists("prog.bin"));
  }
}

TEST_F(LoaderProcess, AnswersHelpAndVersionUnlessAFileHasThatName) {
  const ProcessResult help = runLoader(directory(), {"--help"});
  EXPECT_EQ(help.status, 0);
  const std::string usage = BANNER + line("Usage: halvornbinloader [OBJECTFILE [LOADADDRESS]]");
  EXPECT_EQ(help.output.substr(0, usage.size()), usage);
  EXPECT_EQ(help.output.substr(help.output.size() - 2), "\r\n");
  EXPECT_EQ(help.error, "");

  const ProcessResult version = runLoader(directory(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, BANNER + line("halvornbinloader " HALVORN_VERSION));
  EXPECT_EQ(version.error, "");
  // Must stay before the file named --version is written: it shows that neither answer created
  // anything.
  EXPECT_TRUE(std::filesystem::is_empty(directory()));

  writeFile("--version", EXAMPLE);
  const ProcessResult loaded = runLoader(directory(), {"--version"});
  EXPECT_EQ(loaded.status, 0);
  EXPECT_EQ(loaded.output, BANNER + line("Program MAINPROG Loaded ") + createdFor("--version", "2FA3"));
  // The name has no ending to replace, so .bin is appended, where prog.obj becomes prog.bin.
  EXPECT_EQ(readFile("--version.bin"), EXAMPLE_IMAGE);
}

TEST_F(LoaderProcess, RefusesToOverwriteTheObjectFile) {
  // The order matters: prog.bin from the first pass is still there in the second, where it is the
  // image name, and the check after the loop relies on it.
  for (const char* name : {"prog.bin", "prog.proc"}) {
    SCOPED_TRACE(name);
    writeFile(name, EXAMPLE);
    const ProcessResult result = runLoader(directory(), {name});
    // Status 217 goes with a message on standard error; a loading error or a bad argument gives 1
    // and a message on standard output.
    EXPECT_EQ(result.status, 217);
    EXPECT_EQ(result.output, BANNER);
    EXPECT_EQ(reportedMessage(result.error), "Access denied");
    EXPECT_EQ(readFile(name), EXAMPLE);
  }
  // For the object file prog.proc, the image file of the first run is left
  // as it was: nothing is created before the refusal.
  EXPECT_EQ(readFile("prog.bin"), EXAMPLE);
}

}  // namespace
}  // namespace halvorn::testing
