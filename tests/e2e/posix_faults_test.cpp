// Faults that a POSIX system provokes for real, even for root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "process_runner.h"
#include "record_builders.h"
#include "reported_message.h"
#include "scratch_directory.h"

namespace halvorn::testing {
namespace {

// A fixture with no members of its own. The faults come from links, devices, directories and
// closed descriptors set up before the run, not from replaced system calls.
class PosixFaults : public ScratchDirectoryTest {};

TEST_F(PosixFaults, StandardOutputToAFullDevice) {
  writeFile("prog.obj", EXAMPLE);
  ProcessOptions options;
  // On Linux this device can be opened, but each write to it fails for lack of space, so the fault
  // appears at the write and not at the open.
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
  // The exit status shows that the loader outlived the broken pipe and ended by itself; a process
  // killed by SIGPIPE would have no exit status of its own.
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Disk Full");
}

TEST_F(PosixFaults, OutputFilesOnAFullDevice) {
  writeFile("prog.obj", EXAMPLE);
  // The loader opens the image under its usual name and the link takes the writes to the device.
  ASSERT_EQ(::symlink("/dev/full", (directory() / "prog.bin").c_str()), 0);
  ProcessResult result = runLoader(directory(), {"prog.obj"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Disk Full");
  // The program line is out before the image is written, and the lines about created files must
  // not follow when that write fails.
  EXPECT_EQ(result.output, BANNER + line("Program MAINPROG Loaded "));

  // Removes the link and not the device. Removing a name that does not exist is no error, so this
  // works whether or not the failed run made a table file.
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
  // A directory cannot be opened for writing, even by root, which makes this fault independent of
  // file permissions.
  std::filesystem::create_directory(directory() / "prog.bin");
  const ProcessResult result = runLoader(directory(), {"prog.obj"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Access denied");
}

TEST_F(PosixFaults, AnOutputNameThatLinksToTheObjectFile) {
  writeFile("real.obj", EXAMPLE);
  std::filesystem::create_directory(directory() / "sub");
  // A hard link has no target to read: both names are the same file, and only the file's identity
  // can show it.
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
  // The runs before this one succeeded and left an ordinary table file; symlink fails when the
  // name is already taken.
  std::filesystem::remove(directory() / "real.proc");
  ASSERT_EQ(::symlink("real.obj", (directory() / "real.proc").c_str()), 0);
  result = runLoader(directory(), {"real.obj"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Access denied");
  EXPECT_EQ(readFile("real.obj"), EXAMPLE);
}

// Goes through both output names and both kinds of link. A refusal has to come before either file
// is opened, because opening for writing would already empty the other one.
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
    // Each case starts from an empty directory, so no link or output of the case before can decide
    // the result.
    std::filesystem::remove_all(directory());
    std::filesystem::create_directories(directory());
    writeFile("prog.obj", EXAMPLE);
    writeFile("prog.bin", "earlier image");
    writeFile("prog.proc", "earlier table");
    const std::string link = (directory() / c.link).string();
    // Both output files were written with earlier contents; the one under test gives up its name
    // to the link.
    std::filesystem::remove(link);
    // The symbolic link holds the bare name prog.obj, which is resolved from the directory of the
    // link and not from the working directory of the test.
    ASSERT_EQ(c.hard ? ::link((directory() / "prog.obj").c_str(), link.c_str()) : ::symlink("prog.obj", link.c_str()), 0);

    const ProcessResult result = runLoader(directory(), {"prog.obj"});
    EXPECT_EQ(result.status, 217);
    EXPECT_EQ(result.output, BANNER);
    EXPECT_EQ(reportedMessage(result.error), "Access denied");
    EXPECT_EQ(readFile("prog.obj"), EXAMPLE);
    // Reading follows the link, so the linked name shows the object file's bytes and the other
    // keeps its own. For prog.proc as the link, prog.bin must still read "earlier image".
    const bool imageIsLink = c.link == std::string("prog.bin");
    EXPECT_EQ(readFile("prog.bin"), imageIsLink ? EXAMPLE : "earlier image");
    EXPECT_EQ(readFile("prog.proc"), imageIsLink ? "earlier table" : EXAMPLE);
  }
}

// What a directory holds, entry by entry: a file's bytes, a symbolic link's
// target, or "(directory)", by path.
std::map<std::string, std::string> contentsOf(const std::filesystem::path& root) {
  // The map sorts by path, so two snapshots compare equal whatever order the directory is read in.
  std::map<std::string, std::string> contents;
  // By default the iterator does not descend through symbolic links, so a link to "." cannot make
  // it run in circles.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).string();
    // Must be asked first: is_directory follows links, so a link to a directory would be noted as
    // a directory and its target lost.
    if (entry.is_symlink()) {
      contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "(directory)";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      contents[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return contents;
}

// Image and table must not end up in one file, whichever way the names lead there. Each case
// builds a directory, takes a snapshot, runs the loader and expects either an unchanged snapshot
// or a normal load.
TEST_F(PosixFaults, TwoOutputNamesThatReachOneFile) {
  // One entry of a set-up, made in turn.
  struct Entry {
    // The kinds differ in how content is used: a symbolic link stores it as it stands, while an
    // absolute or a hard link puts the scratch directory in front of it.
    enum { File, Directory, SymbolicLink, AbsoluteLink, HardLink } kind;
    const char* name;
    const char* content = "";  // a file's bytes, or what a link names
  };
  struct Case {
    const char* what;
    // Order counts: a directory must come before what lies in it, and the file before a hard link
    // to it. A symbolic link may name something that does not exist.
    std::vector<Entry> entries;
    bool refused = true;  // before either file is created; else loaded
    // Where the image and the table land, when they land in a file.
    const char* image = nullptr;
    // Set together with image or not at all; both stay null when the output goes to a device and
    // cannot be read back.
    const char* table = nullptr;
  };
  // Where no file exists yet, identity cannot be compared and the links must be followed by name.
  // Shortening ".." in the text is not enough: with d linked to a/b, d/../prog.bin is a/prog.bin,
  // a different file from prog.bin, while sub/../prog.bin with a real sub is the same one.
  const Case cases[] = {
      {"the table a symbolic link to the image",
       {{Entry::File, "prog.bin", "earlier image"}, {Entry::SymbolicLink, "prog.proc", "prog.bin"}}},
      {"the image a symbolic link to the table",
       {{Entry::File, "prog.proc", "earlier table"}, {Entry::SymbolicLink, "prog.bin", "prog.proc"}}},
      {"a hard link", {{Entry::File, "prog.bin", "earlier image"}, {Entry::HardLink, "prog.proc", "prog.bin"}}},
      {"the table a link to the image not made yet", {{Entry::SymbolicLink, "prog.proc", "prog.bin"}}},
      {"the image a link to the table not made yet", {{Entry::SymbolicLink, "prog.bin", "prog.proc"}}},
      {"a chain of links to the image not made yet",
       {{Entry::SymbolicLink, "prog.proc", "a"},
        {Entry::SymbolicLink, "a", "b"},
        {Entry::SymbolicLink, "b", "prog.bin"}}},
      {"a chain by way of a link in another directory",
       {{Entry::Directory, "sub"},
        {Entry::SymbolicLink, "sub/link", "../prog.bin"},
        {Entry::SymbolicLink, "prog.proc", "sub/link"}}},
      {"a link by way of ..", {{Entry::Directory, "sub"}, {Entry::SymbolicLink, "prog.proc", "sub/../prog.bin"}}},
      {"a link by the full path", {{Entry::AbsoluteLink, "prog.proc", "prog.bin"}}},
      {"a link by way of a linked directory",
       {{Entry::SymbolicLink, "here", "."}, {Entry::SymbolicLink, "prog.proc", "here/prog.bin"}}},
      {"both links to a third file",
       {{Entry::File, "c", "earlier"}, {Entry::SymbolicLink, "prog.bin", "c"}, {Entry::HardLink, "prog.proc", "c"}}},
      {"both links to a third name",
       {{Entry::Directory, "sub"},
        {Entry::SymbolicLink, "prog.bin", "c"},
        {Entry::SymbolicLink, "prog.proc", "sub/../c"}}},
      // Names that reach two files, or a device, are loaded as ever.
      {"links to two names",
       {{Entry::SymbolicLink, "prog.bin", "x.bin"}, {Entry::SymbolicLink, "prog.proc", "x.proc"}},
       false,
       "x.bin",
       "x.proc"},
      {"a linked directory's .. is its target's parent",
       {{Entry::Directory, "a"},
        {Entry::Directory, "a/b"},
        {Entry::SymbolicLink, "d", "a/b"},
        {Entry::SymbolicLink, "prog.proc", "d/../prog.bin"}},
       false,
       "prog.bin",
       "a/prog.bin"},
      {"both links to a device",
       {{Entry::SymbolicLink, "prog.bin", "/dev/null"}, {Entry::SymbolicLink, "prog.proc", "/dev/null"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(directory());
    std::filesystem::create_directories(directory());
    writeFile("prog.obj", EXAMPLE);
    for (const Entry& entry : c.entries) {
      const std::filesystem::path path = directory() / entry.name;
      switch (entry.kind) {
        case Entry::File: writeFile(entry.name, entry.content); break;
        case Entry::Directory: std::filesystem::create_directory(path); break;
        // The target is passed on unchanged, so it counts from the link's own directory:
        // "../prog.bin" in sub leads to prog.bin beside the object file.
        case Entry::SymbolicLink: std::filesystem::create_symlink(entry.content, path); break;
        case Entry::AbsoluteLink: std::filesystem::create_symlink(directory() / entry.content, path); break;
        case Entry::HardLink: std::filesystem::create_hard_link(directory() / entry.content, path); break;
      }
    }
    // Taken after the set-up and before the run, so it includes the object file and the links
    // themselves.
    const std::map<std::string, std::string> before = contentsOf(directory());

    const ProcessResult result = runLoader(directory(), {"prog.obj"});
    if (!c.refused) {
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.output, BANNER + line("Program MAINPROG Loaded ") + createdFor("prog.obj", "2FA3"));
      if (c.image != nullptr) {
        EXPECT_EQ(readFile(c.image), EXAMPLE_IMAGE);
        EXPECT_EQ(readFile(c.table), procTable({{0, 0x2FA3}}));
      }
      // A load that succeeds creates files, so the comparison with the snapshot applies only to
      // refused cases.
      continue;
    }
    EXPECT_EQ(result.status, 217);
    EXPECT_EQ(result.output, BANNER);
    EXPECT_EQ(reportedMessage(result.error), "Access denied");
    // Both files as they were, or still not there, and nothing else made.
    EXPECT_EQ(contentsOf(directory()), before);
  }
}

// Differs from the refusals above: here the target cannot be resolved, so nothing shows that both
// names meet, and the run goes on until creating the table fails.
TEST_F(PosixFaults, ATableNameThatCannotBeLookedAtIsLeftToItsCreation) {
  // The image is created empty first, as for any table that cannot be
  // created: a stale image beside a failed run would mislead a script.
  struct Case {
    const char* target;  // of the table's name, a symbolic link
    const char* message;
  };
  // The first link names itself, the second a directory that does not exist. Each message is the
  // one for the failed creation, not the "Access denied" of a refusal.
  const Case cases[] = {
      {"prog.proc", "Unknown Run-Time error : 1921"},  // a loop of links
      {"nowhere/prog.proc", "File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::filesystem::remove_all(directory());
    std::filesystem::create_directories(directory());
    writeFile("prog.obj", EXAMPLE);
    writeFile("prog.bin", "earlier image");
    std::filesystem::create_symlink(c.target, directory() / "prog.proc");
    const ProcessResult result = runLoader(directory(), {"prog.obj"});
    EXPECT_EQ(result.status, 217);
    EXPECT_EQ(result.output, BANNER);
    EXPECT_EQ(reportedMessage(result.error), c.message);
    // The earlier image is gone and the file is empty, which shows that the image was created
    // before the table was tried.
    EXPECT_EQ(readFile("prog.bin"), "");
  }
}

bool holds(const std::vector<int>& descriptors, int descriptor) {
  return std::find(descriptors.begin(), descriptors.end(), descriptor) != descriptors.end();
}

// POSIX gives a newly opened file the lowest free descriptor number. With 2 closed, an output file
// could become number 2 and receive the error report as its contents.
TEST_F(PosixFaults, NoFileTakesTheNumberOfAClosedStandardDescriptor) {
  // The image file is created, then the table's name, a directory, is
  // refused while the image file is open: a report that reached it would
  // take the place of the empty image.
  const std::vector<int> cases[] = {{0}, {1}, {2}, {0, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    SCOPED_TRACE(::testing::PrintToString(closed) + " closed");
    std::filesystem::remove_all(directory());
    // Makes the scratch directory and, inside it, the directory that blocks the table's name.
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
    // With standard error closed the report has nowhere to go, and the status alone tells of the
    // failure.
    if (holds(closed, 2)) {
      EXPECT_EQ(result.error, "");
    } else {
      EXPECT_EQ(reportedMessage(result.error), outputClosed ? "Disk Full" : "Access denied");
    }
    // For {0, 2} the image must be empty, with no report in it; for {0, 1, 2} the run ends at the
    // banner and the earlier image stays.
    EXPECT_EQ(readFile("prog.bin"), outputClosed ? "earlier image" : "");
    EXPECT_TRUE(std::filesystem::is_directory(directory() / "prog.proc"));
    EXPECT_EQ(readFile("prog.obj"), EXAMPLE);
  }
}

TEST_F(PosixFaults, AClosedStandardDescriptorStillFailsAsClosed) {
  writeFile("prog.obj", EXAMPLE);
  ProcessOptions noInput;
  // A closed input is a failure with status 217, unlike an input that is open but empty, which
  // counts as a missing file with status 1.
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
  // The object file comes first because its open could take the free number 0. Reading "-" must
  // still fail instead of reaching some other file.
  result = runLoader(directory(), {"prog.obj", "-"}, checker);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error, "halvornobjcheck: -: Invalid file handle\n");

  // The checker's report on standard output.
  checker.closedDescriptors = {1};
  // Replaces the list, so standard input is open again and only the output is closed. The checker
  // names the invalid handle, where the loader reports a full disk for the same fault.
  result = runLoader(directory(), {"prog.obj"}, checker);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error, "halvornobjcheck: standard output: Invalid file handle\n");
}

}  // namespace
}  // namespace halvorn::testing
