// Loads on eight threads at once give what the same loads give one after
// another: every call has a state of its own. Built alone under
// ThreadSanitizer too (scripts/check-library-threads.sh).
#include <gtest/gtest.h>
#include <halvorn/halvorn.h>

#include <string>
#include <thread>
#include <vector>

#include "e2e/shipped_examples.h"

namespace halvorn::testing {
namespace {

TEST(LibraryThreads, EightThreadsLoadingDifferentFilesGiveTheSequentialResults) {
  constexpr std::size_t THREADS = 8;
  constexpr int ROUNDS = 20;
  const std::vector<std::string> names = exampleNames();
  ASSERT_GE(names.size(), THREADS);
  struct Work {
    std::string path;
    std::string object;
    std::int64_t address;
    LoadResult sequential;
  };
  std::vector<Work> work;
  for (std::size_t i = 0; i < THREADS; ++i) {
    Work& w = work.emplace_back();
    w.path = (EXAMPLES / (names[i * names.size() / THREADS] + ".obj")).string();
    w.object = readBytes(w.path);
    w.address = 0x100 * static_cast<std::int64_t>(i);
    w.sequential = load(w.object, w.address, w.path);
  }
  // Each thread writes its own count; they are read after the join.
  std::vector<int> mismatches(THREADS, 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < THREADS; ++i) {
    threads.emplace_back([&w = work[i], &mismatched = mismatches[i]] {
      for (int round = 0; round < ROUNDS; ++round) {
        // From disk every other round, so that native platforms run at once too.
        const LoadResult result = round % 2 == 0 ? load(w.object, w.address, w.path) : loadFile(w.path, w.address);
        if (!(result == w.sequential)) ++mismatched;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < THREADS; ++i) EXPECT_EQ(mismatches[i], 0) << work[i].path;
}

}  // namespace
}  // namespace halvorn::testing
