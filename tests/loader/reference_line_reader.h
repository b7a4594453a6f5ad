// The line reader's rules, one byte at a time over the whole object file:
// the reference that the block-wise readers and their vector scans are
// held to.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn::testing {

struct ReferenceLine {
  std::int32_t number = 0;      // physical line, counted from 1
  std::string text;             // its first MAXLINE characters
  std::int64_t fullLength = 0;  // its length before the line end
};

// Every line of `object`: a line ends at CR LF, a lone LF, a lone CR, or in
// front of a Ctrl-Z, which ends the file wherever it stands.
std::vector<ReferenceLine> referenceLines(std::string_view object);

// What a reader made of one call: the line in LINE, its line number,
// whether the call met a line longer than MAXLINE, and whether the columns
// past the line read as NUL.
struct ReadLine {
  std::int32_t number = 0;
  std::string text;
  std::int64_t fullLength = 0;  // readEveryLine only
  bool overflow = false;
  bool restIsNul = true;
  friend bool operator==(const ReadLine&, const ReadLine&) = default;
};
std::ostream& operator<<(std::ostream& out, const ReadLine& line);

// Every line one reading of the line reader gives for `object` read in
// blocks of `blockSize`: GETLINE gives only the lines that can be records,
// with their own numbers; readEveryLine every line.
enum class Reader { GetLine, GetEveryLine };
std::vector<ReadLine> readAll(Reader reader, const std::string& object, std::size_t blockSize);

// What each reading must give by the reference: every line for readEveryLine;
// for GETLINE the lines whose column 1 is 'P', each call's overflow
// covering the lines it passed over.
std::vector<ReadLine> expectedLines(Reader reader, std::string_view object);

}  // namespace halvorn::testing
