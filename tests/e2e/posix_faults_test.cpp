// Faults that a POSIX system provokes for real, even for root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"
#include "record_builders.h"
#include "reported_message.h"
#include "scratch_directory.h"

namespace halvorn::testing {
namespace {

class PosixFaults : public ScratchDirectoryTest {};

TEST_F(PosixFaults, StandardOutputToAFullDevice) {
  writeFile("prog.obj", EXAMPLE);
  ProcessOptions options;
  options.outputFile = "/dev/full";
  const ProcessResult result = runLoader(directory(), {"prog.obj"}, options);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Disk Full");
}

TEST_F(PosixFaults, StandardOutputToAClosedPipe) {
  writeFile("prog.obj", EXAMPLE);
  ProcessOptions options;
  options.outputToClosedPipe = true;
  const ProcessResult result = runLoader(directory(), {"prog.obj"}, options);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Disk Full");
}

TEST_F(PosixFaults, OutputFilesOnAFullDevice) {
  writeFile("prog.obj", EXAMPLE);
  ASSERT_EQ(::symlink("/dev/full", (directory() / "prog.bin").c_str()), 0);
  ProcessResult result = runLoader(directory(), {"prog.obj"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Disk Full");
  EXPECT_EQ(result.output, BANNER + line("Program MAINPROG Loaded "));

  std::filesystem::remove(directory() / "prog.bin");
  std::filesystem::remove(directory() / "prog.proc");
  ASSERT_EQ(::symlink("/dev/full", (directory() / "prog.proc").c_str()), 0);
  result = runLoader(directory(), {"prog.obj"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Disk Full");
  // The image was complete and closed before the table failed.
  EXPECT_EQ(readFile("prog.bin"), EXAMPLE_IMAGE);
}

TEST_F(PosixFaults, AnOutputNameThatIsADirectory) {
  writeFile("prog.obj", EXAMPLE);
  std::filesystem::create_directory(directory() / "prog.bin");
  const ProcessResult result = runLoader(directory(), {"prog.obj"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Access denied");
}

TEST_F(PosixFaults, AnOutputNameThatLinksToTheObjectFile) {
  writeFile("real.obj", EXAMPLE);
  std::filesystem::create_directory(directory() / "sub");
  ASSERT_EQ(::link((directory() / "real.obj").c_str(), (directory() / "sub" / "prog.bin").c_str()), 0);
  ASSERT_EQ(::symlink("../real.obj", (directory() / "sub" / "prog.proc").c_str()), 0);
  writeFile("sub/prog.obj", "P9");

  // The image name is a hard link to the object file itself.
  ProcessResult result = runLoader(directory(), {"sub/prog.bin"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Access denied");
  EXPECT_EQ(readFile("real.obj"), EXAMPLE);

  // The table name is a symbolic link to the object file.
  result = runLoader(directory() / "sub", {"../real.obj"});
  EXPECT_EQ(result.status, 0);
  result = runLoader(directory(), {"real.obj"});
  EXPECT_EQ(result.status, 0);
  std::filesystem::remove(directory() / "real.proc");
  ASSERT_EQ(::symlink("real.obj", (directory() / "real.proc").c_str()), 0);
  result = runLoader(directory(), {"real.obj"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Access denied");
  EXPECT_EQ(readFile("real.obj"), EXAMPLE);
}

TEST_F(PosixFaults, ALinkToTheObjectFileLeavesBothOutputFilesAsTheyWere) {
  struct Case {
    const char* link;  // the output name that reaches the object file
    bool hard;
  };
  const Case cases[] = {
      {"prog.bin", true},
      {"prog.bin", false},
      {"prog.proc", true},
      {"prog.proc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hard ? "hard" : "symbolic") + " link " + c.link);
    std::filesystem::remove_all(directory());
    std::filesystem::create_directories(directory());
    writeFile("prog.obj", EXAMPLE);
    writeFile("prog.bin", "earlier image");
    writeFile("prog.proc", "earlier table");
    const std::string link = (directory() / c.link).string();
    std::filesystem::remove(link);
    ASSERT_EQ(c.hard ? ::link((directory() / "prog.obj").c_str(), link.c_str()) : ::symlink("prog.obj", link.c_str()), 0);

    const ProcessResult result = runLoader(directory(), {"prog.obj"});
    EXPECT_EQ(result.status, 217);
    EXPECT_EQ(result.output, BANNER);
    EXPECT_EQ(reportedMessage(result.error), "Access denied");
    EXPECT_EQ(readFile("prog.obj"), EXAMPLE);
    const bool imageIsLink = c.link == std::string("prog.bin");
    EXPECT_EQ(readFile("prog.bin"), imageIsLink ? EXAMPLE : "earlier image");
    EXPECT_EQ(readFile("prog.proc"), imageIsLink ? "earlier table" : EXAMPLE);
  }
}

bool holds(const std::vector<int>& descriptors, int descriptor) {
  return std::find(descriptors.begin(), descriptors.end(), descriptor) != descriptors.end();
}

TEST_F(PosixFaults, NoFileTakesTheNumberOfAClosedStandardDescriptor) {
  // The image file is created, then the table's name, a directory, is
  // refused while the image file is open: a report that reached it would
  // take the place of the empty image.
  const std::vector<int> cases[] = {{0}, {1}, {2}, {0, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    SCOPED_TRACE(::testing::PrintToString(closed) + " closed");
    std::filesystem::remove_all(directory());
    std::filesystem::create_directories(directory() / "prog.proc");
    writeFile("prog.obj", EXAMPLE);
    writeFile("prog.bin", "earlier image");
    ProcessOptions options;
    options.closedDescriptors = closed;
    const ProcessResult result = runLoader(directory(), {"prog.obj"}, options);

    EXPECT_EQ(result.status, 217);
    // A closed standard output refuses the banner, before any file is touched.
    const bool outputClosed = holds(closed, 1);
    EXPECT_EQ(result.output, outputClosed ? "" : BANNER);
    if (holds(closed, 2)) {
      EXPECT_EQ(result.error, "");
    } else {
      EXPECT_EQ(reportedMessage(result.error), outputClosed ? "Disk Full" : "Access denied");
    }
    EXPECT_EQ(readFile("prog.bin"), outputClosed ? "earlier image" : "");
    EXPECT_TRUE(std::filesystem::is_directory(directory() / "prog.proc"));
    EXPECT_EQ(readFile("prog.obj"), EXAMPLE);
  }
}

TEST_F(PosixFaults, AClosedStandardDescriptorStillFailsAsClosed) {
  writeFile("prog.obj", EXAMPLE);
  ProcessOptions noInput;
  noInput.closedDescriptors = {0};
  // The prompt's read of the name.
  ProcessResult result = runLoader(directory(), {}, noInput);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.output, BANNER + "Filename to load> ");
  EXPECT_EQ(reportedMessage(result.error), "Invalid file handle");
  EXPECT_FALSE(exists("prog.bin"));

  // The checker's read of standard input, after a file that was open meanwhile.
  ProcessOptions checker = noInput;
  checker.program = HALVORN_CHECKER_PATH;
  result = runLoader(directory(), {"prog.obj", "-"}, checker);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error, "halvornobjcheck: -: Invalid file handle\n");

  // The checker's report on standard output.
  checker.closedDescriptors = {1};
  result = runLoader(directory(), {"prog.obj"}, checker);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error, "halvornobjcheck: standard output: Invalid file handle\n");
}

}  // namespace
}  // namespace halvorn::testing
