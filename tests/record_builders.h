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
// The example object file: a procedure entry, three code bytes, a fix-up and
// the end record; and the image it loads to at the default address.
extern const std::string EXAMPLE;
extern const std::string EXAMPLE_IMAGE;
// The final report of a complete load of `name` at `address` (four hex digits).
std::string createdFor(const std::string& name, const char* address);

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
