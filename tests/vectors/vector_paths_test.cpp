// Every vector path that this build runs on this processor, held to the
// plain rules: its line end scan, its pass over many lines and its line copy
// (its field decode: hex_fields_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "format/loader_limits.h"
#include "vectors/line_end_scan.h"
#include "vectors/vector_path_checks.h"
#include "vectors/vector_paths.h"

namespace halvorn {
namespace {

// Every path's scan against the byte loop: each byte value in every position
// of a window at every alignment, and bytes biased toward line ends.
TEST(VectorPaths, EveryScanAgreesWithTheByteLoop) {
  alignas(64) char buffer[512];
  for (const VectorPath& path : runningVectorPaths()) {
    SCOPED_TRACE(path.name);
    const LineEndScan scan = path.findLineEnd;
    for (int value = 0; value < 256; ++value) {
      for (std::size_t begin = 0; begin < 64; ++begin) {
        for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16},
                                         std::size_t{17}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                         std::size_t{200}}) {
          std::fill(std::begin(buffer), std::end(buffer), 'a');
          const std::size_t at = (begin * 7 + static_cast<std::size_t>(value)) % (length + 1);
          buffer[begin + at] = static_cast<char>(value);
          const char* first = buffer + begin;
          ASSERT_EQ(scan(first, first + length), findLineEndByteByByte(first, first + length))
              << "byte " << value << " at " << at << " of " << length << ", from offset " << begin;
        }
      }
    }
    std::mt19937 random(7);
    const std::string alphabet("\r\n\x1a\t\0\x19\x1b\x1f\x80\xffPx", 12);
    for (int round = 0; round < 20000; ++round) {
      const std::size_t begin = random() % 64;
      const std::size_t length = random() % 300;
      for (std::size_t i = 0; i < length; ++i) {
        buffer[begin + i] = random() % 8 == 0 ? alphabet[random() % alphabet.size()] : 'x';
      }
      const char* first = buffer + begin;
      ASSERT_EQ(scan(first, first + length), findLineEndByteByByte(first, first + length)) << "round " << round;
    }
  }
}

// Comment lines as object files hold them, of every length around the 64-byte
// window and MAXLINE, with every line end, records, Ctrl-Z and other control
// characters among them: the pass is tried from every line it may start at.
TEST(VectorPaths, EveryPassOverManyLinesKeepsItsRules) {
  const char* const lineEnds[] = {"\r\n", "\n", "\r", "\n\r"};
  std::mt19937 random(5);
  for (int file = 0; file < 60; ++file) {
    std::string bytes = ";\r\n";
    while (bytes.size() < 3000) {
      const unsigned pick = random() % 100;
      std::size_t length = pick < 10 ? 125 + random() % 12 : pick < 20 ? random() % 3 : random() % 80;
      std::string text(length, ';');
      for (char& c : text) c = "; abc\t\x80\x1f"[random() % 8];
      if (pick >= 97) text.insert(0, "P1");
      if (pick == 96 && file % 3 == 0) text += '\x1a';
      bytes += text + lineEnds[random() % (file % 2 == 0 ? 1 : 4)];
    }
    const char* const base = bytes.data();
    const char* const end = base + bytes.size();
    for (const VectorPath& path : runningVectorPaths()) {
      for (const char* line = base + 1; line < end; ++line) {
        const char before = line[-1];
        const bool starts = before == '\n' || (before == '\r' && *line != '\n');
        if (!starts || *line == 'P' || *line == ctrlZ) continue;
        const std::string fault = testing::passManyLinesFault(path, base, line, end);
        ASSERT_EQ(fault, "") << path.name << ", file " << file << ", from offset " << line - base;
      }
    }
  }
}

// Record lines of every length up to past the window, each line end and a
// Ctrl-Z, followed by every kind of byte.
TEST(VectorPaths, EveryLineCopyKeepsItsRules) {
  std::mt19937 random(3);
  const std::string endings[] = {"\r\n", "\n", "\r", "\rP", "\x1a", "\r\x1a"};
  for (const VectorPath& path : runningVectorPaths()) {
    for (std::size_t length = 0; length <= lineWindow + 2; ++length) {
      for (const std::string& ending : endings) {
        std::string line = "P1";
        while (line.size() < length) line += "0123456789ABCDEF\t\x1f\x80 "[random() % 20];
        line.resize(length);
        std::string bytes = line + ending;
        while (bytes.size() < lineWindow) bytes += "P;\r\n x"[random() % 6];
        SCOPED_TRACE(::testing::Message() << path.name << ", a line of " << length << " ended by "
                                          << static_cast<int>(ending[0]));
        EXPECT_EQ(testing::copyLineFault(path, bytes.data()), "");
      }
    }
  }
}

// The line end marks of 64 bytes at every alignment, with every character
// a mark can be taken for nearby, and short lines of every length copied.
TEST(VectorPaths, LineEndMarksAndShortLineCopiesKeepTheirRules) {
  std::mt19937 random(5);
  const std::string alphabet("\r\n\x1a\x19\x1b\t\0\x0c\x0d\x8d\x9a\xff P1;", 16);
  std::string bytes(4096, ' ');
  for (char& c : bytes) c = alphabet[random() % alphabet.size()];
  for (const VectorPath& path : runningVectorPaths()) {
    for (std::size_t at = 0; at + lineEndMarkBytes <= bytes.size(); at += 7) {
      SCOPED_TRACE(::testing::Message() << path.name << ", marks at " << at);
      EXPECT_EQ(testing::lineEndMarksFault(path, bytes.data() + at), "");
    }
    for (std::int32_t length = 0; length < shortLineColumns; ++length) {
      for (std::size_t at = 0; at < 64; ++at) {
        SCOPED_TRACE(::testing::Message() << path.name << ", a short line of " << length << " at " << at);
        EXPECT_EQ(testing::copyShortLineFault(path, bytes.data() + at, length), "");
      }
    }
  }
}

}  // namespace
}  // namespace halvorn
