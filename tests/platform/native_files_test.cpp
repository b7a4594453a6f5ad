// The native platform's files, held to the file system itself: two names
// are refused for writing just when they reach one file, and a file that
// the platform holds open for writing is not created again by another name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "e2e/scratch_directory.h"
#include "platform/platform.h"
#include "run/failure_report.h"

namespace halvorn::testing {
namespace {

class NativeFiles : public ScratchDirectoryTest {
 protected:
  // The full name of `name` in the scratch directory, as a program gets it.
  std::string full(const std::string& name) const { return directory().string() + "/" + name; }

  // The scratch directory holding only a directory "sub" and a link "link"
  // to "x.bin", which does not exist, where the system makes links.
  void setUpNames() const {
    std::filesystem::remove_all(directory());
    std::filesystem::create_directories(directory() / "sub");
    std::error_code noLinks;
    std::filesystem::create_symlink("x.bin", directory() / "link", noLinks);
  }

  // The file system's own answer: a file made under `first` shows under
  // `second`.
  bool reachOneFile(const std::string& first, const std::string& second) const {
    setUpNames();
    std::ofstream(std::filesystem::path(full(first)), std::ios::binary) << "first";
    const bool same = readFile(second) == "first";
    setUpNames();
    return same;
  }

  std::unique_ptr<Platform> platform_ = makeGuestPlatform();
};

TEST_F(NativeFiles, TwoNamesAreRefusedJustWhenTheyReachOneFile) {
  // Spellings of one name, or of two, on this system; neither file exists.
  const std::pair<const char*, const char*> cases[] = {
      {"x.bin", "x.bin"},     {"x.bin", "./x.bin"}, {"x.bin", "sub/../x.bin"}, {"x.bin", "sub//..//x.bin"},
      {"x.bin", "X.BIN"},     {"x.bin", "x.bin."},  {"x.bin", "x.bin "},       {"x.bin", "x.proc"},
      {"x.bin", "sub/x.bin"}, {"x.bin", "link"},    {"link", "x.bin"},
  };
  for (const auto& [first, second] : cases) {
    SCOPED_TRACE(std::string(first) + " and " + second);
    const bool same = reachOneFile(first, second);
    const std::string names[] = {full(first), full(second)};
    const SystemCode refused = platform_->writingRefusal(names);
    EXPECT_EQ(refused != 0, same);
    if (refused != 0) {
      EXPECT_EQ(errorMessageFor(errorNumberFor(refused)), "Access denied");
    }
    EXPECT_FALSE(exists(first)) << "created nothing";
    EXPECT_FALSE(exists(second)) << "created nothing";

    // The same once the first file exists.
    std::ofstream(std::filesystem::path(full(first)), std::ios::binary) << "earlier";
    EXPECT_EQ(platform_->writingRefusal(names) != 0, same);
    EXPECT_EQ(readFile(first), "earlier");
    setUpNames();
  }
  // The file system's own answers, for names alike on every system.
  EXPECT_TRUE(reachOneFile("x.bin", "sub/../x.bin"));
  EXPECT_FALSE(reachOneFile("x.bin", "x.proc"));
}

TEST_F(NativeFiles, AFileHeldOpenForWritingIsNotCreatedAgainByAnotherName) {
  const OpenResult image = platform_->createForWriting(full("prog.bin"));
  ASSERT_EQ(image.code, 0u);
  ASSERT_EQ(platform_->write(image.handle, "image").code, 0u);
  std::filesystem::create_hard_link(directory() / "prog.bin", directory() / "prog.proc");

  const OpenResult table = platform_->createForWriting(full("prog.proc"));
  EXPECT_NE(table.code, 0u);
  EXPECT_EQ(errorMessageFor(errorNumberFor(table.code)), "Access denied");
  EXPECT_EQ(platform_->close(image.handle), 0u);
  EXPECT_EQ(readFile("prog.bin"), "image");

  // Once it is closed, the other name creates it again as ever.
  const OpenResult again = platform_->createForWriting(full("prog.proc"));
  ASSERT_EQ(again.code, 0u);
  EXPECT_EQ(platform_->close(again.handle), 0u);
  EXPECT_EQ(readFile("prog.bin"), "");
}

}  // namespace
}  // namespace halvorn::testing
