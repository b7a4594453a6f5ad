/*
 * Builds checksummed object records as text and runs loads of them on a fake platform. The record
 * builders add up byte values while appending their hex digits, then share one helper that appends
 * the checksum. They return records without a line ending, so a caller wraps each in `line` before
 * joining them into an object for `fakeWithObject`, whose platform then goes to `runOnFake`.
 */
#include "record_builders.h"

#include "run/program_run.h"

namespace halvorn::testing {

const std::string BANNER = "Binary loader for Halvorn V1.0\r\n";
const std::string EXAMPLE = "P400MAINPROGA2\r\nP104A9008DC5\r\nP200011234B8\r\nP9\r\n";
// The explicit length keeps the final NUL, where a plain C string would end.
const std::string EXAMPLE_IMAGE("\xA9\x12\x34\x00", 4);

std::string hexByte(int value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 15], digits[value & 15]};
}

namespace {

// Brings the record's byte sum, checksum included, to 255 modulo 256: a sum of 314 leaves 58, so
// C5 (197) is appended.
std::string closed(std::string record, int sum) { return record + hexByte(255 - sum % 256); }

}  // namespace

std::string codeRecord(const std::vector<int>& bytes) {
  // The count includes the checksum byte, so three data bytes give 04; above 254 data bytes the
  // two digits wrap.
  const int count = static_cast<int>(bytes.size()) + 1;
  std::string record = "P1" + hexByte(count);
  int sum = count;
  for (int byte : bytes) {
    record += hexByte(byte);
    sum += byte;
  }
  return closed(record, sum);
}

std::string fixupRecord(int offset, int value) {
  // High byte first, unlike the entries of `procTable`.
  const int parts[] = {offset >> 8, offset & 255, value >> 8, value & 255};
  std::string record = "P2";
  int sum = 0;
  for (int part : parts) {
    record += hexByte(part);
    sum += part;
  }
  return closed(record, sum);
}

std::string procedureRecord(int number, std::string_view name) {
  std::string record = "P4" + hexByte(number) + std::string(name);
  int sum = number;
  for (char c : name) sum += static_cast<unsigned char>(c);
  return closed(record, sum);
}

std::string line(std::string_view text) { return std::string(text) + "\r\n"; }

std::string createdFor(const std::string& name, const char* address) {
  return line("Program binary and Procedure address table created for " + name + " at $" + address);
}

RunOutcome runOnFake(FakePlatform& platform) {
  RunOutcome outcome;
  outcome.status = runProgram(platform);
  outcome.output = platform.standardOutput;
  outcome.error = platform.standardError;
  return outcome;
}

FakePlatform fakeWithObject(const std::string& object, const std::vector<std::string>& more) {
  FakePlatform platform;
  platform.arguments = {"halvornbinloader", "prog.obj"};
  platform.arguments.insert(platform.arguments.end(), more.begin(), more.end());
  platform.files["prog.obj"] = object;
  return platform;
}

std::string procTable(const std::vector<std::pair<int, int>>& entries) {
  // Room for 100 two-byte entries, so numbers must lie in 0 to 99. Entry 3 with address $1234 puts
  // 34 at index 6 and 12 at index 7.
  std::string table(200, '\0');
  for (const auto& [number, address] : entries) {
    table[static_cast<std::size_t>(2 * number)] = static_cast<char>(address & 255);
    table[static_cast<std::size_t>(2 * number + 1)] = static_cast<char>(address >> 8);
  }
  return table;
}

}  // namespace halvorn::testing
