// Object files that no compiler writes: huge lines, stray bytes in every
// column, odd line ends, a million records and fields at their limits. Each
// gives its documented result or a failed check, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_runner.h"
#include "record_builders.h"
#include "scratch_directory.h"

namespace halvorn::testing {
namespace {

const std::string NO_NAME(8, '\0');

std::string loaded(const std::string& name, const char* address = "2FA3") {
  return BANNER + line("Program " + name + " Loaded ") +
         line(std::string("Program binary and Procedure address table created for prog.obj at $") + address);
}

std::string refused(const std::string& message, int record) {
  return BANNER + line(message) + line("Loading ended due to checkerror in record : " + std::to_string(record)) +
         line("Loading error");
}

class BadInput : public ScratchDirectoryTest {
 protected:
  // Loads `object` as prog.obj and checks everything the run left behind.
  void expectLoad(const std::string& object, const std::vector<std::string>& more, int status,
                  const std::string& output, const std::string& image = "", const std::string& table = "") {
    writeFile("prog.obj", object);
    std::vector<std::string> arguments = {"prog.obj"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const ProcessResult result = runLoader(directory(), arguments);
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.output, output);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(readFile("prog.bin"), image);
    EXPECT_EQ(readFile("prog.proc"), table);
  }
  void expectRefused(const std::string& object, const std::string& message, int record,
                     const std::vector<std::string>& more = {}) {
    expectLoad(object, more, 1, refused(message, record));
  }
};

TEST_F(BadInput, LinesOfAMebibyte) {
  const std::size_t mebibyte = 1 << 20;
  {
    SCOPED_TRACE("a comment line");
    expectLoad(std::string(mebibyte, 'x') + "\r\n" + EXAMPLE, {}, 0, loaded("MAINPROG"), EXAMPLE_IMAGE,
               procTable({{0, 0x2FA3}}));
  }
  {
    SCOPED_TRACE("a code record: its first 132 characters count");
    const std::string record = "P104A9008DC5" + std::string(mebibyte - 12, '0');
    expectLoad(record + "\r\nP9\r\n", {}, 0, loaded(NO_NAME), std::string("\xA9\x00\x8D\x00", 4),
               procTable({}));
  }
  {
    SCOPED_TRACE("the long line counts once");
    expectRefused(std::string(mebibyte, 'x') + "\nP104A9008DC6\n", "Checksum error in P1 record ", 2);
  }
}

TEST_F(BadInput, StrayBytesInEveryColumnOfARecord) {
  struct Record {
    std::string text;
    std::string message;  // when a field column is spoiled
    // What the intact record, followed by "P9", loads.
    std::string name;
    std::string image;
    std::string table;
  };
  const Record records[] = {
      {"P104A9008DC5", "Checksum error in P1 record ", NO_NAME, std::string("\xA9\x00\x8D\x00", 4), procTable({})},
      {"P200011234B8", "Checksum error in P2 record ", NO_NAME, std::string(1, '\0'), procTable({})},
      {"P400MAINPROGA2", "Checksum error in P4 record ", "MAINPROG", std::string(1, '\0'),
       procTable({{0, 0x2FA3}})},
  };
  for (const Record& record : records) {
    for (const char stray : {'\0', '\x80', '\xFF'}) {
      for (std::size_t column = 1; column <= record.text.size() + 1; ++column) {
        SCOPED_TRACE(record.text + ", byte " + std::to_string(static_cast<unsigned char>(stray)) + " in column " +
                     std::to_string(column));
        std::string spoiled = record.text;
        if (column <= spoiled.size()) {
          spoiled[column - 1] = stray;
        } else {
          spoiled += stray;
        }
        const std::string object = spoiled + "\r\nP9\r\n";
        if (column <= 2) {
          // No longer a record: passed over.
          expectLoad(object, {}, 0, loaded(NO_NAME), std::string(1, '\0'), procTable({}));
        } else if (column <= record.text.size()) {
          expectRefused(object, record.message, 1);
        } else {
          // Past the record's last column: never read.
          expectLoad(object, {}, 0, loaded(record.name), record.image, record.table);
        }
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST_F(BadInput, ANameTakesAnyBytes) {
  const std::string name("N\0\x80\xFF \t\x7F" "z", 8);
  expectLoad(procedureRecord(0, name) + "\r\nP9\r\n", {}, 0, loaded(name), std::string(1, '\0'),
             procTable({{0, 0x2FA3}}));
}

TEST_F(BadInput, LinesEndedByCarriageReturnsAlone) {
  std::string crOnly;
  for (char c : EXAMPLE) {
    if (c != '\n') crOnly += c;
  }
  expectLoad(crOnly, {}, 0, loaded("MAINPROG"), EXAMPLE_IMAGE, procTable({{0, 0x2FA3}}));
  // Empty lines count one each, so the record's number is its line.
  expectRefused("\r\rP104A9008DC6\r", "Checksum error in P1 record ", 3);
}

TEST_F(BadInput, ACtrlZEndsTheFileEvenInsideARecord) {
  // The record is cut short at the Ctrl-Z and fails its check.
  expectRefused("P104A9\x1a" "008DC5\r\nP9\r\n", "Checksum error in P1 record ", 1);
  // A Ctrl-Z right after a record ends the line and the file.
  expectLoad("P104A9008DC5\x1aP104A9008DC6\r\n", {}, 0, loaded(NO_NAME), std::string("\xA9\x00\x8D\x00", 4),
             procTable({}));
}

TEST_F(BadInput, AMillionRecords) {
  // Records that never move PC, so that a million of them fit the store.
  std::string object;
  std::string table(200, '\0');
  int lastValue = 0;
  const int records = 1000000;
  for (int i = 1; i < records; ++i) {
    switch (i % 3) {
      case 0: object += "P101FE\r\n"; break;
      case 1:
        lastValue = i & 0xFFFF;
        object += fixupRecord(0, lastValue) + "\r\n";
        break;
      default: object += procedureRecord(i % 100, "PROCNAME") + "\r\n"; break;
    }
  }
  std::vector<std::pair<int, int>> entries;
  for (int k = 0; k < 100; ++k) entries.push_back({k, 0x2FA3});
  {
    SCOPED_TRACE("loaded");
    expectLoad(object + "P9\r\n", {}, 0, loaded("PROCNAME"), std::string(1, static_cast<char>(lastValue >> 8)),
               procTable(entries));
  }
  {
    SCOPED_TRACE("the last one fails");
    expectRefused(object + "P101FF\r\n", "Checksum error in P1 record ", records);
  }
}

TEST_F(BadInput, CountsReachingPastTheLine) {
  std::vector<int> bytes(254, 0x5A);
  // A count of FF: a line of 514 characters with a matching checksum.
  expectRefused(codeRecord(bytes) + "\r\n", "Checksum error in P1 record ", 1);
  // 63 data bytes fill the line buffer exactly; 64 reach past it.
  bytes.resize(63);
  const std::string image = std::string(63, '\x5A') + '\0';
  expectLoad(codeRecord(bytes) + "\r\n", {}, 0, loaded(NO_NAME), image, procTable({}));
  bytes.push_back(0x5A);
  expectRefused(codeRecord(bytes) + "\r\n", "Checksum error in P1 record ", 1);
}

TEST_F(BadInput, FixupsAtTheEndOfTheStore) {
  expectRefused(fixupRecord(0xFFFF, 0x1234) + "\r\n", "Checksum error in P2 record ", 1);
  expectRefused(fixupRecord(0xFFFF, 0x1234) + "\r\n", "Checksum error in P2 record ", 1, {"0"});
  // The last two store positions take a fix-up; the image does not show it.
  expectLoad(fixupRecord(0xFFFE, 0x1234) + "\r\n", {"0"}, 0, loaded(NO_NAME, "0000"), std::string(1, '\0'),
             procTable({}));
}

TEST_F(BadInput, ProcedureNumbersPastTheTable) {
  expectRefused(procedureRecord(0xFF, "MAINPROG") + "\r\n", "Checksum error in P4 record ", 1);
  expectRefused(procedureRecord(100, "MAINPROG") + "\r\n", "Checksum error in P4 record ", 1);
  expectLoad(procedureRecord(99, "LASTPROC") + "\r\n", {}, 0, loaded(NO_NAME), std::string(1, '\0'),
             procTable({{99, 0x2FA3}}));
}

}  // namespace
}  // namespace halvorn::testing
