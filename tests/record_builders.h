// Object file records built with their checksums, and a whole load run on
// the fake platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fake_platform.h"

namespace halvorn::testing {

// Two upper-case hexadecimal digits of the low byte of `value`.
std::string hexByte(int value);
// A code record of `bytes`.
std::string codeRecord(const std::vector<int>& bytes);
// A fix-up record of `value` at `offset` from the load address.
std::string fixupRecord(int offset, int value);
// A procedure entry record for procedure `number` with an eight-character name.
std::string procedureRecord(int number, std::string_view name);

// `text` followed by CR LF.
std::string line(std::string_view text);
// The banner line that every run starts with.
extern const std::string BANNER;

// What a whole run left behind.
struct RunOutcome {
  int status = -1;
  std::string output;  // standard output
  std::string error;   // standard error
};

// Runs `main` once on `platform`.
RunOutcome runOnFake(FakePlatform& platform);

// A fake with "prog.obj" holding `object`, named as the only argument,
// followed by `more` arguments.
FakePlatform fakeWithObject(const std::string& object, const std::vector<std::string>& more = {});

// The procedure address table with the given entries set, the rest zero.
std::string procTable(const std::vector<std::pair<int, int>>& entries);

}  // namespace halvorn::testing
