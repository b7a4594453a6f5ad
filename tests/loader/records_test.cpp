// Whole loads on the fake platform: the object file in, the messages, the
// exit status and both output files out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "loader/memory_image.h"
#include "loader/record_decode.h"
#include "loader/record_steps.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

// The name a load reports when no P4 record numbered 0 gives one. It is built by count because a
// literal would end at its first NUL.
const std::string NONAME(8, '\0');

std::string loaded(const std::string& name) { return line("Program " + name + " Loaded "); }

// The load address is passed as text in four hexadecimal digits: 4096 is "1000", and the default
// 12195 is "2FA3".
std::string created(const char* address) { return createdFor("prog.obj", address); }

// `messages` holds the finished error lines that come before the two closing ones. `record` counts
// every line of the object file from 1, so a bad record after a comment and an empty line is
// number 3.
std::string failedAt(const std::string& messages, int record) {
  return messages + line("Loading ended due to checkerror in record : " + std::to_string(record)) +
         line("Loading error");
}

// Each value from 0 to 255 becomes one character, zeros included, so the result can be compared
// with a whole output file.
std::string bytes(const std::vector<int>& values) {
  std::string result;
  for (int value : values) result += static_cast<char>(value);
  return result;
}

// The last text gets its CR LF as well. Cases that need a missing final line end or another line
// end style spell out their bytes instead.
std::string lines(const std::vector<std::string>& texts) {
  std::string result;
  for (const std::string& text : texts) result += text + "\r\n";
  return result;
}

// `text` with the character in `column` (from 1) replaced.
std::string withCharacterAt(std::string text, std::size_t column, char c) {
  // at() throws for a column past the text, and also for column 0, where the subtraction wraps, so
  // a mistyped column cannot go unnoticed.
  text.at(column - 1) = c;
  return text;
}

std::string lowerCase(std::string text) {
  // tolower is undefined for negative values other than EOF, and a char above 127 may be negative,
  // hence the step through unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// One load and what it must leave behind. There is no field for the exit status, because
// expectLoad derives success or failure from the end of `output`.
struct LoadCase {
  const char* name;
  std::string object;
  std::vector<std::string> more;  // arguments after the object file name
  std::string output;             // standard output after the banner
  std::string image;              // ignored when the load fails
  // 100 entries of two bytes, all zero: the table expected when a case has no P4 record.
  std::string table = std::string(200, '\0');
};

// Runs the loader once on a fresh fake platform and compares the output, the status and the files.
// A failing load must report on standard output too, since the error stream has to stay empty in
// either outcome.
void expectLoad(const LoadCase& c) {
  SCOPED_TRACE(c.name);
  FakePlatform platform = fakeWithObject(c.object, c.more);
  const RunOutcome outcome = runOnFake(platform);
  EXPECT_EQ(outcome.output, BANNER + c.output);
  EXPECT_EQ(outcome.error, "");
  // The closing line picks the expected outcome: status 1 and empty output files after "Loading
  // error", otherwise status 0 with the case's image and table.
  const bool failed = c.output.ends_with(line("Loading error"));
  EXPECT_EQ(outcome.status, failed ? 1 : 0);
  // After a loading error both output files exist and are empty.
  EXPECT_EQ(platform.files["prog.bin"], failed ? "" : c.image);
  EXPECT_EQ(platform.files["prog.proc"], failed ? "" : c.table);
  // Loading must leave the object file as it was.
  EXPECT_EQ(platform.files["prog.obj"], c.object);
}

// An image runs from the load address up to and including PC, so each expected image has one zero
// byte after the last code byte, and a load without code gives just that byte. The checksum rule
// by example: in P104A9008DC5 the count 04 covers three data bytes and the checksum; 04 + A9 + 00
// + 8D is 13A, its low byte is 3A, and FF - 3A = C5.
TEST(CodeRecords, LoadAtPcAndPassTheChecksumRule) {
  // Sixty-three is the most data a line can hold: 4 columns for P1 and the count, 126 for the data
  // and 2 for the checksum make 132.
  const std::vector<int> sixtyThree(63, 0x5A);
  std::vector<int> distinct;
  // The values run from 3 to 251 without repeats, so a byte stored in the wrong place shows, which
  // equal bytes would hide.
  for (int i = 0; i < 63; ++i) distinct.push_back(4 * i + 3);
  const LoadCase cases[] = {
      {"only an end record", "P9\r\n", {}, loaded(NONAME) + created("2FA3"), bytes({0})},
      {"empty object file", "", {}, loaded(NONAME) + created("2FA3"), bytes({0})},
      {"three bytes", lines({"P104A9008DC5", "P9"}), {}, loaded(NONAME) + created("2FA3"),
       bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"no end record", "P104A9008DC5", {}, loaded(NONAME) + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"records follow each other", lines({"P104A9008DC5", codeRecord({1, 2}), "P9"}), {},
       loaded(NONAME) + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 1, 2, 0})},
      {"a record without data bytes", lines({"P101FE", "P9"}), {}, loaded(NONAME) + created("2FA3"), bytes({0})},
      {"lower case digits", lines({"P104a9008dc5"}), {}, loaded(NONAME) + created("2FA3"),
       bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"63 data bytes fill 132 columns", lines({codeRecord(sixtyThree)}), {"0"}, loaded(NONAME) + created("0000"),
       std::string(63, '\x5A') + '\0'},
      {"63 distinct data bytes in lower case", lines({"P1" + lowerCase(codeRecord(distinct).substr(2))}), {"0"},
       loaded(NONAME) + created("0000"), bytes(distinct) + '\0'},
      {"columns after the record are not read", lines({"P104A9008DC5" + std::string(128, 'X')}), {},
       loaded(NONAME) + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"other lines are passed over", lines({"; comment", "", "Q104A9008DC5", "P3zz", "P", "p104", "P104A9008DC5"}),
       {}, loaded(NONAME) + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"lines after the end record are not read", lines({"P9", "P1 broken", "P104A9008DC6"}), {},
       loaded(NONAME) + created("2FA3"), bytes({0})},
      {"Ctrl-Z ends the file", "P104A9008DC5\r\n\x1aP1 broken\r\n", {}, loaded(NONAME) + created("2FA3"),
       bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"a short line never borrows an earlier line's columns", lines({"P104A9008DC5", "P", "P9"}), {},
       loaded(NONAME) + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"an empty LF line leaves the next record whole", "\nP104A9008DC5\nP9\n", {},
       loaded(NONAME) + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"loaded at 4096", lines({"P104A9008DC5"}), {"4096"}, loaded(NONAME) + created("1000"),
       bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"the last accepted PC", lines({"P104A9008DC5"}), {"65492"}, loaded(NONAME) + created("FFD4"),
       bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"highest load address without code", "P9", {"$FFFF"}, loaded(NONAME) + created("FFFF"), bytes({0})},
  };
  for (const LoadCase& c : cases) expectLoad(c);
}

TEST(CodeRecords, FailedRecordsStopTheLoad) {
  const std::vector<int> allFF(63, 0xFF);
  // One record can earn both messages; the checksum message then comes first.
  const std::string P1ERROR = line("Checksum error in P1 record ");
  const std::string STOREERROR = line("Store exhausted in P1 record ");
  // P100FF has a matching checksum, so only its count can refuse it. A count of 41 asks for 64
  // data bytes and a checksum, 134 columns in all, two more than a line keeps. Three data bytes at
  // 65493 would take PC to 65496, whereas from 65492 they end at 65495 and load.
  const LoadCase cases[] = {
      {"wrong checksum", lines({"P104A9008DC6", "P9"}), {}, failedAt(P1ERROR, 1), ""},
      {"line number counts every line", lines({"; c", "", "P104A9008DC6"}), {}, failedAt(P1ERROR, 3), ""},
      {"empty LF lines count once each", "\n\nP104A9008DC6\n", {}, failedAt(P1ERROR, 3), ""},
      {"a count of zero", lines({"P100FF"}), {}, failedAt(P1ERROR, 1), ""},
      {"lower case checksum digits that change the sum", lines({"P104A9008Dc6"}), {}, failedAt(P1ERROR, 1), ""},
      {"a blank in a data byte", lines({"P104A9 08DC5"}), {}, failedAt(P1ERROR, 1), ""},
      {"a letter past F", lines({"P104A9008GC5"}), {}, failedAt(P1ERROR, 1), ""},
      {"a byte above 127", lines({"P104A9\x80" "08DC5"}), {}, failedAt(P1ERROR, 1), ""},
      // A field that is no hexadecimal byte counts as FF in the sum, so that
      // with FF bytes only the digit check can refuse these records.
      {"a bad digit first among 63 data bytes", lines({withCharacterAt(codeRecord(allFF), 5, 'G')}), {},
       failedAt(P1ERROR, 1), ""},
      {"a bad digit amid 63 data bytes", lines({withCharacterAt(codeRecord(allFF), 100, ':')}), {},
       failedAt(P1ERROR, 1), ""},
      {"a bad digit last among 63 data bytes", lines({withCharacterAt(codeRecord(allFF), 130, '\xC6')}), {},
       failedAt(P1ERROR, 1), ""},
      {"a count that is no hex byte", lines({"P1G4A9008DC5"}), {}, failedAt(P1ERROR, 1), ""},
      {"a truncated record", lines({"P104A9008DC5", "P104A900"}), {}, failedAt(P1ERROR, 2), ""},
      {"a record cut by Ctrl-Z", "P104A9\x1a" "008DC5\r\n", {}, failedAt(P1ERROR, 1), ""},
      {"a count past column 132", lines({"P141" + std::string(130, '0')}), {}, failedAt(P1ERROR, 1), ""},
      {"a count of FF", lines({"P1FF" + std::string(128, '0')}), {}, failedAt(P1ERROR, 1), ""},
      {"the first PC in the reserved top", lines({"P104A9008DC5"}), {"65493"}, failedAt(STOREERROR, 1), ""},
      {"both checks fail", lines({"P104A9008DC6"}), {"65493"}, failedAt(P1ERROR + STOREERROR, 1), ""},
      {"bytes past the end of the store", lines({codeRecord(std::vector<int>(63, 1))}), {"65535"},
       failedAt(STOREERROR, 1), ""},
      {"checksum and store past the end", lines({"P104A9008DC6"}), {"65535"},
       failedAt(P1ERROR + STOREERROR, 1), ""},
      {"the failed record is the last one read", lines({"P104A9008DC6", "P104A9008DC6"}), {},
       failedAt(P1ERROR, 1), ""},
  };
  for (const LoadCase& c : cases) expectLoad(c);
}

TEST(CodeRecords, StoreFillsUpAcrossRecords) {
  // 53,300 bytes fit at the default address; the next one is refused.
  std::string object;
  // The mask keeps the value within a byte once i passes 255. These 846 records hold 53,298 bytes
  // and take PC from 12195 to 65493.
  for (int i = 0; i < 846; ++i) object += line(codeRecord(std::vector<int>(63, i & 255)));
  // Two more bytes bring PC to 65495, the highest it may reach through code.
  object += line(codeRecord({7, 7}));
  FakePlatform platform = fakeWithObject(object);
  const RunOutcome outcome = runOnFake(platform);
  EXPECT_EQ(outcome.status, 0);
  // The final 1 is the byte at PC that ends every image.
  EXPECT_EQ(platform.files["prog.bin"].size(), 846u * 63 + 2 + 1);
  FakePlatform full = fakeWithObject(object + line(codeRecord({1})));
  EXPECT_EQ(runOnFake(full).output,
            BANNER + failedAt(line("Store exhausted in P1 record "), 848));
}

// A P2 record holds a four-digit offset from the load address, a four-digit value and a checksum
// over those four bytes. In P200053010BA, 00 + 05 + 30 + 10 is 45 and FF - 45 = BA; 30 goes to
// offset 5 and 10 to offset 6.
TEST(FixupRecords, PatchSixteenBitsHighByteFirst) {
  const std::string seven = codeRecord({0, 1, 2, 3, 4, 5, 6});
  // A fix-up may write past the code loaded so far. At PC only its high byte falls inside the
  // image, as AB does in P20003ABCD84. At the store's last position, D05B + 2FA3 = FFFE, neither
  // byte does, yet the load succeeds.
  const LoadCase cases[] = {
      {"offset 5 at the default address", lines({seven, "P200053010BA", "P9"}), {},
       loaded(NONAME) + created("2FA3"), bytes({0, 1, 2, 3, 4, 0x30, 0x10, 0})},
      {"offset 0, value 0", lines({"P104A9008DC5", "P200000000FF"}), {}, loaded(NONAME) + created("2FA3"),
       bytes({0, 0, 0x8D, 0})},
      {"the later of two fix-ups wins", lines({seven, fixupRecord(1, 0x1111), fixupRecord(1, 0xBEEF)}), {},
       loaded(NONAME) + created("2FA3"), bytes({0, 0xBE, 0xEF, 3, 4, 5, 6, 0})},
      {"a fix-up at PC lands in the image's last byte", lines({"P104A9008DC5", "P20003ABCD84"}), {},
       loaded(NONAME) + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 0xAB})},
      {"later code overwrites a fix-up", lines({"P200001234B9", "P104A9008DC5"}), {},
       loaded(NONAME) + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 0x00})},
      {"relative to the load address, not PC", lines({seven, fixupRecord(0, 0x4142)}), {"$1000"},
       loaded(NONAME) + created("1000"), bytes({0x41, 0x42, 2, 3, 4, 5, 6, 0})},
      {"lower case digits keep their value", lines({seven, "P2000530a02A"}), {},
       loaded(NONAME) + created("2FA3"), bytes({0, 1, 2, 3, 4, 0x30, 0xA0, 0})},
      {"the last two bytes of the store", lines({"P2FFFE1234BC"}), {"0"}, loaded(NONAME) + created("0000"),
       bytes({0})},
      {"the store's last position from the default address", lines({fixupRecord(0xD05B, 0x1234)}), {},
       loaded(NONAME) + created("2FA3"), bytes({0})},
  };
  for (const LoadCase& c : cases) expectLoad(c);
}

// Both bytes must fit in the store: D05C + 2FA3 = FFFF leaves no room for the second. P2FFFF1234BB
// has a matching checksum and is refused for its position alone, still with the checksum message.
TEST(FixupRecords, FailedFixupsStopTheLoad) {
  const std::string P2ERROR = line("Checksum error in P2 record ");
  const LoadCase cases[] = {
      {"wrong checksum", lines({"P200000000FE"}), {}, failedAt(P2ERROR, 1), ""},
      {"a field that is no hex byte", lines({"P20005 010BA"}), {}, failedAt(P2ERROR, 1), ""},
      {"a truncated fix-up", lines({"P2000530"}), {}, failedAt(P2ERROR, 1), ""},
      {"one past the store's end", lines({"P2FFFF1234BB"}), {"0"}, failedAt(P2ERROR, 1), ""},
      {"past the store's end from the default address", lines({fixupRecord(0xD05C, 0x1234)}), {},
       failedAt(P2ERROR, 1), ""},
  };
  for (const LoadCase& c : cases) expectLoad(c);
}

// A P4 record enters the current PC in the table under its number; number 0 also names the
// program. The checksum covers the number and the eight character codes: MAINPROG adds up to 605,
// 605 % 256 = 93, and 255 - 93 = 162, which is A2. An entry after three code bytes therefore gets
// 2FA6 rather than 2FA3.
TEST(ProcedureEntryRecords, FillTheTableAndNameTheProgram) {
  const LoadCase cases[] = {
      {"the program's entry", lines({"P400MAINPROGA2", "P9"}), {}, loaded("MAINPROG") + created("2FA3"),
       bytes({0}), procTable({{0, 0x2FA3}})},
      {"the whole example", lines({"P400MAINPROGA2", "P104A9008DC5", "P200011234B8", "P9"}), {},
       loaded("MAINPROG") + created("2FA3"), bytes({0xA9, 0x12, 0x34, 0x00}), procTable({{0, 0x2FA3}})},
      {"an entry after three code bytes", lines({"P104A9008DC5", procedureRecord(1, "SUBPROG1")}), {},
       loaded(NONAME) + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 0x00}), procTable({{1, 0x2FA6}})},
      {"entry 99", lines({procedureRecord(99, "LASTPROC")}), {"$1234"}, loaded(NONAME) + created("1234"),
       bytes({0}), procTable({{99, 0x1234}})},
      {"a later record replaces name and address",
       lines({procedureRecord(0, "FIRST   "), "P104A9008DC5", procedureRecord(0, "SECOND  ")}), {},
       loaded("SECOND  ") + created("2FA3"), bytes({0xA9, 0x00, 0x8D, 0x00}), procTable({{0, 0x2FA6}})},
      {"a name taken as it stands", lines({procedureRecord(0, " lo\tw\xe9r ")}), {},
       loaded(" lo\tw\xe9r ") + created("2FA3"), bytes({0}), procTable({{0, 0x2FA3}})},
      {"numbers in any order", lines({procedureRecord(7, "SEVEN   "), "P104A9008DC5", procedureRecord(2, "TWO     ")}),
       {"0"}, loaded(NONAME) + created("0000"), bytes({0xA9, 0x00, 0x8D, 0x00}), procTable({{7, 0}, {2, 3}})},
      {"a lower case number", lines({"P40aMAINPROG" + hexByte(255 - (10 + 605) % 256)}), {},
       loaded(NONAME) + created("2FA3"), bytes({0}), procTable({{10, 0x2FA3}})},
  };
  for (const LoadCase& c : cases) expectLoad(c);
}

// Entry numbers end at 99. A number past that gives the same message as a wrong checksum.
TEST(ProcedureEntryRecords, FailedEntriesStopTheLoad) {
  const std::string P4ERROR = line("Checksum error in P4 record ");
  const LoadCase cases[] = {
      {"wrong checksum", lines({"P400MAINPROGA3"}), {}, failedAt(P4ERROR, 1), ""},
      {"entry 100", lines({procedureRecord(100, "TOOFAR  ")}), {}, failedAt(P4ERROR, 1), ""},
      {"entry 255", lines({procedureRecord(255, "TOOFAR  ")}), {}, failedAt(P4ERROR, 1), ""},
      {"a truncated record", lines({"P400MAIN"}), {}, failedAt(P4ERROR, 1), ""},
      {"a number that is no hex byte", lines({"P4 0MAINPROGA2"}), {}, failedAt(P4ERROR, 1), ""},
      {"a checksum that is no hex byte", lines({"P400MAINPROGAZ"}), {}, failedAt(P4ERROR, 1), ""},
  };
  for (const LoadCase& c : cases) expectLoad(c);
}

// The facts that the checker words and the fields that the steps apply must
// read a record the same way: refused for the same reasons, PC left at the
// same place.
TEST(RecordDecode, AgreesWithTheSteps) {
  // PC and load address are set independently, so cases can use pairs that no load would reach,
  // such as code at 0x20000 with load address 0.
  struct DecodeCase {
    const char* record;
    std::int32_t pc;
    std::int32_t loadAddress;
  };
  // These two strings must outlive `cases`, which keeps only pointers to their characters.
  const std::string longCode = codeRecord(std::vector<int>(63, 0x5A));
  const std::string tooLong = "P141" + std::string(130, '0');
  const DecodeCase cases[] = {
      {"P104A9008DC5", 0x2FA3, 0x2FA3},  {"P104A9008DC6", 0x2FA3, 0x2FA3}, {"P104A9OO8DC5", 0x2FA3, 0x2FA3},
      {"P104A9008D", 0x2FA3, 0x2FA3},    {"P100", 0x2FA3, 0x2FA3},         {"P1", 0x2FA3, 0x2FA3},
      {"P1ZZ", 0xFFD8, 0xFFD8},          {"P104A9008DC5", 0xFFD5, 0xFFD5}, {"P104A9008DC6", 0xFFD5, 0},
      {longCode.c_str(), 0xFFC0, 0},     {tooLong.c_str(), 0x100, 0},     {"P101FE", 0x20000, 0},
      {"P200011234B8", 0, 0x2FA3},       {"P200011234B9", 0, 0x2FA3},      {"P2D05C12348D", 0, 0x2FA3},
      {"P2FFFF0000", 0, 0},              {"P2ffff000002", 0, 0xFFFF},      {"P400MAINPROGA2", 0x2FA6, 0},
      {"P400MAINPROGA3", 0, 0},          {"P464TOOHIGH 69", 0, 0},         {"P400MAIN", 0, 0},
      {"P4G0MAINPROGA2", 0, 0},          {"P9", 0x1234, 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.record);
    const std::string text(c.record);
    // The line as the reader keeps it: its first MAXLINE characters.
    const auto length = static_cast<std::int32_t>(std::min(text.size(), static_cast<std::size_t>(MAXLINE)));
    // Zero-filled, so the columns past a short record read as NUL, as they do after the real
    // reader.
    STRNG LINE{};
    // Column 1 of a record is index 1 of LINE; index 0 stays unused.
    std::copy_n(text.begin(), length, LINE.begin() + 1);
    RecordFacts facts;
    decodeRecord(LINE, length, 1, c.pc, c.loadAddress, facts);
    bool storeFault = false;
    bool otherFault = false;
    // Sorts the decoder's faults into the two kinds the steps can tell apart. The conditional
    // yields the flag itself, so the assignment sets whichever one matches.
    for (const diagnostics::Diagnostic& fault : facts.faultList()) (exhaustsStore(fault) ? storeFault : otherFault) = true;
    // The image holds the store: too large for the stack.
    const auto image = std::make_unique<MemoryImage>();
    // PC is placed after the start because the case may want it away from the load address.
    image->start(c.loadAddress);
    image->placeCode(c.pc);
    bool refused = false;
    bool checksumRefused = false;
    bool storeRefused = false;
    // The character after 'P' selects the step. Each branch notes why the fields refuse the record
    // and then whether the step itself refused it.
    switch (text[1]) {
      case '1': {
        // The two P1 checks are read separately here, before LOADP1 can move PC, because LOADP1's
        // result does not tell which one failed.
        const CodeFields fields = readCodeFields(LINE, c.pc, {});
        checksumRefused = fields.checksumFails();
        storeRefused = fields.exhaustsStore();
        refused = LOADP1(readCodeFields(LINE, image->pc(), image->codeSpace()), *image);
        break;
      }
      case '2':
        // A fix-up past the store's end counts here as a checksum refusal, not as a store fault,
        // matching the single message P2 records have.
        checksumRefused = readFixupFields(LINE, c.loadAddress).refused();
        refused = LOADP2(readFixupFields(LINE, image->loadAddress()), *image);
        break;
      case '4':
        checksumRefused = readEntryFields(LINE).refused();
        refused = LOADP4(readEntryFields(LINE), LINE, *image);
        break;
      // P9 has no step to apply: the decoder must find no fault and leave PC where it was.
      default: break;
    }
    // Holds for refused records as well: decoder and step must agree on PC even when the record
    // fails.
    EXPECT_EQ(facts.pcAfter, image->pc());
    EXPECT_EQ(storeFault, storeRefused);
    EXPECT_EQ(otherFault, checksumRefused);
    // Compares against the step's own result, so a fault the decoder reports but the step accepts,
    // or the reverse, fails the test.
    EXPECT_EQ(facts.faultCount > 0, refused);
  }
}

}  // namespace
}  // namespace halvorn::testing
