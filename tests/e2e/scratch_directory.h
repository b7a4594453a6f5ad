// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace halvorn::testing {

// Test fixture whose directory lives from SetUp to TearDown. A derived class that overrides SetUp
// must call this one before using `directory()`.
class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    directory_ = std::filesystem::temp_directory_path() / ("halvorn-e2e-" + std::to_string(seed()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a file that can't be removed from throwing out of the
    // teardown.
    std::filesystem::remove_all(directory_, ignored);
  }

  const std::filesystem::path& directory() const { return directory_; }

  // `name` may hold a subdirectory, which must exist already. Binary mode keeps CR LF and LF as
  // given.
  void writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }
  // A missing file reads as "", so use `exists` to tell it from an empty one.
  std::string readFile(const std::string& name) const {
    std::ifstream in(directory_ / name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(directory_ / name); }

 private:
  std::filesystem::path directory_;
};

}  // namespace halvorn::testing
