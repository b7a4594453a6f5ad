// Every input/output step of a run made to fail in turn, for a spread of
// system codes: the report, standard output, the exit status and the output
// files must show exactly what happened up to the failing step.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "record_builders.h"

namespace halvorn::testing {
namespace {

using Chain = std::vector<std::string>;

// One write to standard output of a clean run, and the routines running then.
struct ConsoleWrite {
  std::string text;
  Chain chain;
};

struct Scenario {
  const char* name;
  std::vector<std::string> arguments;  // after the program's own name; none means the prompt
  std::string input;                   // standard input
  std::string object;                  // the object file prog.obj
  int status;                          // of the clean run
  std::vector<ConsoleWrite> console;   // every write to standard output of the clean run, in order
};

std::vector<Scenario> scenarios() {
  const std::string created = line("Program binary and Procedure address table created for prog.obj at $2FA3");
  const Chain main = {"main"};
  const Chain load = {"LOAD", "main"};
  return {
      {"a complete load",
       {"prog.obj"},
       "",
       EXAMPLE,
       0,
       {{BANNER, main}, {line("Program MAINPROG Loaded "), load}, {created, main}}},
      {"a prompted load",
       {},
       "prog.obj\r\n",
       EXAMPLE,
       0,
       {{BANNER, main},
        {"Filename to load> ", {"OPENFILES", "main"}},
        {line("Program MAINPROG Loaded "), load},
        {created, main}}},
      {"a prompted load that reads both inputs to their end",
       {},
       "prog.obj",
       "P400MAINPROGA2\r\nP104A9008DC5\r\nP200011234B8",
       0,
       {{BANNER, main},
        {"Filename to load> ", {"OPENFILES", "main"}},
        {line("Program MAINPROG Loaded "), load},
        {created, main}}},
      {"a code record that fails both checks",
       {"prog.obj", "65493"},
       "",
       "; start\r\nP104A9008DC6\r\nP9\r\n",
       1,
       {{BANNER, main},
        {line("Checksum error in P1 record "), {"LOADP1", "LOAD", "main"}},
        {line("Store exhausted in P1 record "), {"LOADP1", "LOAD", "main"}},
        {line("Loading ended due to checkerror in record : 2"), load},
        {line("Loading error"), main}}},
      {"a failed fix-up",
       {"prog.obj"},
       "",
       "P400MAINPROGA2\r\nP200011234B9\r\nP9\r\n",
       1,
       {{BANNER, main},
        {line("Checksum error in P2 record "), {"LOADP2", "LOAD", "main"}},
        {line("Loading ended due to checkerror in record : 2"), load},
        {line("Loading error"), main}}},
      {"a failed procedure entry",
       {"prog.obj"},
       "",
       "; the program's entry\r\nP400MAINPROGA3\r\nP9\r\n",
       1,
       {{BANNER, main},
        {line("Checksum error in P4 record "), {"LOADP4", "LOAD", "main"}},
        {line("Loading ended due to checkerror in record : 2"), load},
        {line("Loading error"), main}}},
  };
}

// The routines running at a step that is not a write to standard output.
Chain chainOf(const CallRecord& call) {
  switch (call.call) {
    case Call::ReadStandardInput:
    case Call::OpenForReading:
    case Call::CreateForWriting: return {"OPENFILES", "main"};
    case Call::Read: return {"GETLINE", "LOAD", "main"};
    case Call::Write:
    case Call::Close: return {call.name == "prog.bin" ? "WRITEBINFILE" : "WRITEPROCFILE", "main"};
    default: return {"(none)"};
  }
}

// A system code and the message that the report shows for it.
struct CodeCase {
  SystemCode code;
  const char* message;
};

const CodeCase CODES[] = {
    {2, "File not found"},
    {3, "Invalid filename"},
    {4, "Too many open files"},
    {5, "Access denied"},
    {6, "Invalid file handle"},
    {15, "Invalid drive specified"},
    {19, "Unknown Run-Time error : 150"},
    {20, "Unknown Run-Time error : 151"},
    {21, "Unknown Run-Time error : 152"},
    {22, "Unknown Run-Time error : 153"},
    {23, "Unknown Run-Time error : 154"},
    {24, "Unknown Run-Time error : 155"},
    {25, "Unknown Run-Time error : 156"},
    {26, "Unknown Run-Time error : 157"},
    {27, "Unknown Run-Time error : 158"},
    {28, "Unknown Run-Time error : 159"},
    {29, "Unknown Run-Time error : 160"},
    {30, "Unknown Run-Time error : 161"},
    {31, "Unknown Run-Time error : 162"},
    {32, "Access denied"},
    {87, "Unknown Run-Time error : 087"},
    {112, "Disk Full"},
    {145, "Access denied"},
    {183, "Access denied"},
    {206, "Invalid filename"},
    // Numbers that other run-time failures share are still input/output failures.
    {1, "Unknown Run-Time error : 001"},
    {200, "Unknown Run-Time error : 200"},
    {234, "Unknown Run-Time error : 234"},
    {1117, "Unknown Run-Time error : 1117"},
};

// How the failing call fails.
enum class Mode {
  Refused,       // moves nothing and names the code
  TakenInPart,   // a write that moves half its bytes; the next call names the code
  TakenNothing,  // a write that moves nothing and names no code
};

const char* modeName(Mode mode) {
  switch (mode) {
    case Mode::Refused: return "refused";
    case Mode::TakenInPart: return "taken in part";
    case Mode::TakenNothing: return "taken nothing";
  }
  return "";
}

FakePlatform platformFor(const Scenario& scenario) {
  FakePlatform platform;
  platform.arguments = {"halvornbinloader"};
  platform.arguments.insert(platform.arguments.end(), scenario.arguments.begin(), scenario.arguments.end());
  platform.standardInput = scenario.input;
  platform.files["prog.obj"] = scenario.object;
  // Small blocks, so that the object file and the typed name take several reads.
  platform.readBlockSize = 8;
  return platform;
}

const char* callName(Call call) {
  switch (call) {
    case Call::WriteStandardOutput: return "write to standard output";
    case Call::WriteStandardError: return "write to standard error";
    case Call::ReadStandardInput: return "read from standard input";
    case Call::OpenForReading: return "open";
    case Call::CreateForWriting: return "create";
    case Call::Read: return "read";
    case Call::Write: return "write";
    case Call::Close: return "close";
  }
  return "";
}

bool isWrite(Call call) { return call == Call::Write || call == Call::WriteStandardOutput; }

// Bytes that the calls before `end` moved for the file `name` ("" for standard output).
std::size_t movedBefore(const std::vector<CallRecord>& calls, std::size_t end, Call kind, const std::string& name) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (calls[i].call == kind && calls[i].name == name) total += calls[i].moved;
  }
  return total;
}

bool happenedBefore(const std::vector<CallRecord>& calls, std::size_t end, Call kind, const std::string& name) {
  for (std::size_t i = 0; i < end; ++i) {
    if (calls[i].call == kind && calls[i].name == name) return true;
  }
  return false;
}

// The report on standard error, line by line.
void expectReport(const std::string& error, const std::string& message, const Chain& chain, std::string& address) {
  static const std::regex firstLine("An unhandled exception occurred at \\$([0-9A-F]{8}):\r\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(error, match, firstLine, std::regex_constants::match_continuous)) << error;
  address = match[1].str();
  std::string rest = "EInOutError: " + message + "\r\n";
  for (const std::string& routine : chain) rest += "  " + routine + "\r\n";
  rest += "\r\n";
  EXPECT_EQ(error.substr(static_cast<std::size_t>(match.length())), rest);
}

TEST(FaultInjection, EveryStepOfARunFailsAlone) {
  for (const Scenario& scenario : scenarios()) {
    SCOPED_TRACE(scenario.name);
    FakePlatform clean = platformFor(scenario);
    const RunOutcome cleanRun = runOnFake(clean);
    ASSERT_EQ(cleanRun.status, scenario.status);
    ASSERT_EQ(cleanRun.error, "");
    const std::vector<CallRecord> steps = clean.calls;

    // The clean run writes each console message in one call, in the order given.
    std::vector<std::size_t> consoleSteps;
    std::string expectedOutput;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].call == Call::WriteStandardOutput) consoleSteps.push_back(i);
    }
    ASSERT_EQ(consoleSteps.size(), scenario.console.size());
    for (std::size_t j = 0; j < consoleSteps.size(); ++j) {
      EXPECT_EQ(steps[consoleSteps[j]].moved, scenario.console[j].text.size());
      expectedOutput += scenario.console[j].text;
    }
    ASSERT_EQ(cleanRun.output, expectedOutput);
    const auto reads = std::count_if(steps.begin(), steps.end(), [](const CallRecord& c) { return c.call == Call::Read; });
    ASSERT_GE(reads, 3);

    std::map<Call, int> seenOfKind;
    std::size_t consoleIndex = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const CallRecord& step = steps[i];
      const int occurrence = seenOfKind[step.call]++;
      const bool console = step.call == Call::WriteStandardOutput;
      const Chain chain = console ? scenario.console[consoleIndex++].chain : chainOf(step);

      std::vector<Mode> modes = {Mode::Refused};
      if (isWrite(step.call)) modes.push_back(Mode::TakenNothing);
      if (isWrite(step.call) && step.moved >= 2) modes.push_back(Mode::TakenInPart);

      for (Mode mode : modes) {
        std::string firstAddress;
        for (const CodeCase& code : CODES) {
          if (mode == Mode::TakenNothing && code.code != CODES[0].code) continue;  // names no code
          SCOPED_TRACE("step " + std::to_string(i) + ": " + callName(step.call) + " " + step.name + ", " +
                       modeName(mode) + ", code " + std::to_string(code.code));
          FakePlatform platform = platformFor(scenario);
          const std::size_t part = mode == Mode::TakenInPart ? step.moved / 2 : 0;
          if (mode == Mode::Refused) {
            platform.failures = {{step.call, occurrence, code.code, 0}};
          } else {
            platform.failures = {{step.call, occurrence, 0, part}};
            if (mode == Mode::TakenInPart) platform.failures.push_back({step.call, occurrence + 1, code.code, 0});
          }
          const RunOutcome outcome = runOnFake(platform);

          EXPECT_EQ(outcome.status, 217);
          // Standard output's own rule: any refused or short write is a full disk.
          const bool diskFull = console || mode == Mode::TakenNothing;
          std::string address;
          expectReport(outcome.error, diskFull ? "Disk Full" : code.message, chain, address);
          EXPECT_NE(address, "00000000");
          if (firstAddress.empty()) firstAddress = address;
          EXPECT_EQ(address, firstAddress) << "the same step names the same code address";

          // Nothing more happens after the failing step but the report.
          std::vector<std::pair<Call, std::string>> expectedCalls;
          for (std::size_t k = 0; k <= i; ++k) expectedCalls.emplace_back(steps[k].call, steps[k].name);
          if (mode == Mode::TakenInPart && !console) expectedCalls.emplace_back(step.call, step.name);
          expectedCalls.emplace_back(Call::WriteStandardError, "");
          std::vector<std::pair<Call, std::string>> madeCalls;
          for (const CallRecord& call : platform.calls) madeCalls.emplace_back(call.call, call.name);
          EXPECT_EQ(madeCalls, expectedCalls);

          EXPECT_EQ(outcome.output,
                    cleanRun.output.substr(0, movedBefore(steps, i, Call::WriteStandardOutput, "") + (console ? part : 0)));
          for (const char* const file : {"prog.bin", "prog.proc"}) {
            const std::string name = file;
            SCOPED_TRACE(name);
            if (!happenedBefore(steps, i, Call::CreateForWriting, name)) {
              EXPECT_EQ(platform.files.count(name), 0u);
              continue;
            }
            const std::size_t taken =
                movedBefore(steps, i, Call::Write, name) + (step.call == Call::Write && step.name == name ? part : 0);
            EXPECT_EQ(platform.files[name], clean.files[name].substr(0, taken));
            // A file closed before the failure stays complete and closed; the rest stay open.
            EXPECT_EQ(platform.isOpen(name), !happenedBefore(steps, i, Call::Close, name));
          }
          EXPECT_EQ(platform.files["prog.obj"], scenario.object);
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace halvorn::testing
