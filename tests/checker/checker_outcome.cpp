/*
 * Puts the arguments, files and input into a fresh fake platform, runs the checker on it once, and
 * hands back the exit status with the text of both streams; the fake's files are compared
 * afterwards, so a changed file fails the calling test.
 */
#include "checker/checker_outcome.h"

#include <gtest/gtest.h>

#include "checker/checker_run.h"
#include "platform/fake_platform.h"

namespace halvorn::testing {

CheckerOutcome checkWith(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& files,
                         const std::string& input) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck"};
  platform.arguments.insert(platform.arguments.end(), arguments.begin(), arguments.end());
  platform.files = files;
  platform.standardInput = input;
  const int status = checker::runChecker(platform);
  // Nothing is written to any file.
  EXPECT_EQ(platform.files, files);
  return {status, platform.standardOutput, platform.standardError};
}

}  // namespace halvorn::testing
