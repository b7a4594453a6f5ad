// Paths past MAX_PATH (260 characters). Windows takes them from a program
// only where its manifest declares it long-path aware and the system allows
// them (LongPathsEnabled); Wine takes them from every program, so here the
// manifest is read from each program's file, and a run on a long path
// shows that nothing of the programs' own cuts it short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/windows_api.h"
#include "process_runner.h"
#include "record_builders.h"
#include "scratch_directory.h"

namespace halvorn::testing {
namespace {

// The manifest embedded in the program at `path`, as the system reads it:
// resource 1 of type RT_MANIFEST; empty when it has none.
std::string embeddedManifest(const char* path) {
  const std::wstring file = std::filesystem::path(path).make_preferred().wstring();
  const HMODULE module =
      LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return {};
  std::string manifest;
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes != nullptr) manifest.assign(static_cast<const char*>(bytes), SizeofResource(module, found));
  FreeLibrary(module);
  return manifest;
}

TEST(WindowsManifest, EachProgramIsLongPathAwareAndKeepsTheAnsiCodePage) {
  // The element in the namespace of the 2016 settings, under any prefix.
  const std::regex longPathAware(R"(xmlns:(\w+)="http://schemas.microsoft.com/SMI/2016/WindowsSettings")"
                                 R"([^]*<\1:longPathAware>\s*true\s*</\1:longPathAware>)");
  for (const char* program : {HALVORN_LOADER_PATH, HALVORN_CHECKER_PATH}) {
    SCOPED_TRACE(program);
    const std::string manifest = embeddedManifest(program);
    ASSERT_NE(manifest, "") << "no manifest";
    EXPECT_TRUE(std::regex_search(manifest, longPathAware)) << manifest;
    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker")"), std::string::npos) << manifest;
    // A UTF-8 active code page would make every name UTF-8, not ANSI.
    EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos) << manifest;
  }
}

class WindowsLongPaths : public ScratchDirectoryTest {};

TEST_F(WindowsLongPaths, BothProgramsWorkOnAPathPastMaxPath) {
  std::filesystem::path folder = directory();
  while (folder.wstring().size() < MAX_PATH) folder /= std::wstring(50, L'd');
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "prog.obj", std::ios::binary) << EXAMPLE;
  const std::string name = (folder / "prog.obj").string();
  ASSERT_GT(name.size(), static_cast<std::size_t>(MAX_PATH));

  ProcessResult result = runLoader(directory(), {name});
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(result.output, BANNER + line("Program MAINPROG Loaded ") + createdFor(name, "2FA3"));
  std::ifstream image(folder / "prog.bin", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(image), {}), EXAMPLE_IMAGE);

  ProcessOptions checker;
  checker.program = HALVORN_CHECKER_PATH;
  result = runLoader(directory(), {name}, checker);
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(result.output, name + ": loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry\r\n");
}

}  // namespace
}  // namespace halvorn::testing
