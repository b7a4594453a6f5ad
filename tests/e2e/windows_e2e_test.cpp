// Cases only Windows has: the command line as one string, sharing modes,
// drive letters and both slashes in names, the ANSI code page.
#include <gtest/gtest.h>

#include <regex>

#include "platform/windows_api.h"
#include "process_runner.h"
#include "record_builders.h"
#include "scratch_directory.h"

namespace halvorn::testing {
namespace {

TEST(Placeholder, Runs) { SUCCEED(); }

}  // namespace
}  // namespace halvorn::testing
