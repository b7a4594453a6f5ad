// The built object file checker on every shipped example: its verdict, the
// failed line and the loader's output lines in its JSON report must be what
// the loader's expected files beside the example say, and it must write no
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checker/json_text.h"
#include "process_runner.h"
#include "scratch_directory.h"
#include "shipped_examples.h"

namespace halvorn::testing {
namespace {

// The loader's expected standard output as the JSON array of its lines.
std::string loaderOutputJson(const std::string& stdoutBytes) {
  // The key is part of the text, so the caller can look for the whole array with one substring
  // search. The closing bracket pins its end: a report with one more line than expected does not
  // match.
  std::string json = "\"loader_output\":[";
  std::size_t start = 0;
  // Only text ended by CR LF counts as a line; a tail without it is left out. For "A\r\nB\r\n" the
  // passes are start 0, end 1 and then start 3, end 4, which gives ["A","B"].
  for (std::size_t end; (end = stdoutBytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    // Each pass moves start on by at least two, so zero marks the first line even when that line
    // is empty.
    if (start > 0) json += ',';
    checker::appendJsonText(json, stdoutBytes.substr(start, end - start));
  }
  return json + "]";
}

// The record number of "Loading ended due to checkerror in record : N", or "null".
std::string failedLine(const std::string& stdoutBytes) {
  const std::string marker = "checkerror in record : ";
  const std::size_t at = stdoutBytes.find(marker);
  if (at == std::string::npos) return "null";
  // The count is the position of the line end less the start of the number. With the marker at 21
  // and 23 characters long, the number starts at 44; a line end at 45 leaves one digit.
  return stdoutBytes.substr(at + marker.size(), stdoutBytes.find("\r\n", at) - at - marker.size());
}

// Turns the loader's bare address argument into the option the checker takes. The whole file, less
// its trailing line ends, becomes one argument, so it must hold nothing but the address. Without
// the file no option is passed.
std::vector<std::string> addressArguments(const std::filesystem::path& argsFile) {
  if (!std::filesystem::exists(argsFile)) return {};
  std::string address = readBytes(argsFile);
  while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
  return {"--load-address", address};
}

// Subdirectories are listed too. The order is whatever the iterator gives, which does not matter
// to a caller that expects a single name.
std::vector<std::string> filesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Options that make runLoader start the checker in place of the loader; the tests add input or a
// closed pipe to them as needed.
ProcessOptions checkerProgram() {
  ProcessOptions options;
  options.program = HALVORN_CHECKER_PATH;
  return options;
}

// The parameter is an example's name without an ending; the test appends each ending itself.
class CheckedExample : public ScratchDirectoryTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CheckedExample, AgreesWithTheLoadersExpectedResults) {
  const std::string& name = GetParam();
  const std::string expected = (EXAMPLES / name).string();
  const std::string object = name + ".obj";
  // The checker gets a copy in the scratch directory, so the listing at the end of the test would
  // show anything it created beside its input.
  writeFile(object, readBytes(EXAMPLES / object));
  std::vector<std::string> arguments = addressArguments(expected + ".args");
  // The object name must stay last, after the address option and its value. For an args file
  // holding 4096 the command becomes --json --load-address 4096 NAME.obj.
  arguments.insert(arguments.begin(), "--json");
  arguments.push_back(object);

  const ProcessResult result = runLoader(directory(), arguments, checkerProgram());
  const std::string loaderStdout = readBytes(expected + ".expected-stdout");
  // stoi stops at the first character that is no digit, so a line end after the number does no
  // harm.
  const int status = std::stoi(readBytes(expected + ".expected-status"));
  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.error, "");
  ASSERT_TRUE(result.output.ends_with("}\n")) << result.output;
  EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << "one JSON line per file";
  EXPECT_NE(result.output.find(std::string("\"loads\":") + (status == 0 ? "true" : "false")), std::string::npos);
  // The comma after the value keeps an expected 1 from matching a reported 12.
  EXPECT_NE(result.output.find("\"failed_line\":" + failedLine(loaderStdout) + ","), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find(loaderOutputJson(loaderStdout)), std::string::npos) << result.output;
  // Nothing is written to any file.
  EXPECT_EQ(filesIn(directory()), std::vector<std::string>{object});
}

// The names come from the same exampleNames as in the loader's example test, so both programs are
// held to the same set.
INSTANTIATE_TEST_SUITE_P(Shipped, CheckedExample, ::testing::ValuesIn(exampleNames()), exampleTestName);

class CheckerProcess : public ScratchDirectoryTest {};

TEST_F(CheckerProcess, NamesAFileItCannotReadAndGoesOn) {
  writeFile("prog.obj", readBytes(EXAMPLES / "prog.obj"));
  // The missing file comes first, so the report on prog.obj proves that the run went on. The
  // status stays 2 although the second file loads.
  const ProcessResult result = runLoader(directory(), {"missing.obj", "prog.obj"}, checkerProgram());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error, textLines("halvornobjcheck: missing.obj: File not found\n"));
  EXPECT_TRUE(result.output.ends_with(textLines("prog.obj: loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry\n")))
      << result.output;
}

TEST_F(CheckerProcess, ReadsStandardInput) {
  ProcessOptions options = checkerProgram();
  options.input = readBytes(EXAMPLES / "bad-checksum.obj");
  // The name "-" selects standard input and also stands as the file name in the message, before
  // the line and the column.
  const ProcessResult result = runLoader(directory(), {"-"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find(textLines("-:4:11: error: checksum $C6, but the fields give $C5 [checksum-mismatch]\n")),
            std::string::npos)
      << result.output;
}

TEST_F(CheckerProcess, EndsQuietlyWhenNobodyReadsItsOutput) {
  // As when piped into a program that has read what it wanted and gone.
  writeFile("prog.obj", readBytes(EXAMPLES / "prog.obj"));
  ProcessOptions options = checkerProgram();
  options.outputToClosedPipe = true;
  // Unlike the loader, which reports a closed pipe as a full disk, the checker gives only status 2
  // and no message.
  const ProcessResult result = runLoader(directory(), {"--records", "prog.obj", "prog.obj"}, options);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error, "");
}

}  // namespace
}  // namespace halvorn::testing
