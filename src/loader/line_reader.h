// The line reader: an object file's bytes, taken from its source in blocks
// of 64 KiB, cut into lines of at most MAXLINE characters. It owns its block
// buffer, its place in it, the line buffer LINE and the line count RECNR;
// the vector paths that cut the lines are its own business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "format/loader_limits.h"
#include "loader/byte_source.h"
#include "vectors/line_end_scan.h"

namespace halvorn {

// State of the record loop.
enum class FILESTATUS : std::uint8_t { CORRECT = 0, ENDOFFILE = 1, OVERFLOWBUFFER = 2, CHECKERROR = 3 };

// Where a Ctrl-Z that ended the object file stood: none, at the start of a
// line, or after a line's characters, cutting it short.
enum class CtrlZPlace : std::uint8_t { none, startOfLine, inLine };

class LineReader {
 public:
  // A reader with no source yet. The block buffer is left as the storage
  // holds it: only the bytes read into it are ever looked at, and a reader
  // in static storage touches none of its pages before it reads.
  LineReader() noexcept {}
  explicit LineReader(ByteSource& source) noexcept { open(source); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Starts reading `source` from its first byte: no line read yet, LINE all NUL.
  void open(ByteSource& source);

  // Reads the next line that can be a record (column 1 'P') into LINE.
  // Lines that cannot be records are counted in RECNR and passed over
  // without reaching LINE, so LINE[1] is 'P' unless the file ended. A line
  // longer than MAXLINE sets FSTATUS to OVERFLOWBUFFER, the file's end to
  // ENDOFFILE; FSTATUS is left as it was otherwise.
  void GETLINE(FILESTATUS& FSTATUS);
  // The same for every line: each reaches LINE (its first MAXLINE
  // characters), and its whole length is kept.
  void readEveryLine(FILESTATUS& FSTATUS);
  // After readEveryLine met the end of the file: when a Ctrl-Z ended it,
  // passes over that Ctrl-Z, so that reading can go on behind it as after
  // any line, and tells where it stood.
  CtrlZPlace passCtrlZ();

  // The line last read, by column from 1; past its length every column is NUL.
  const STRNG& line() const { return LINE; }
  // Its characters in LINE, at most MAXLINE.
  std::int32_t lineLength() const { return LINELENGTH; }
  // Lines read so far: the number of the line last read.
  std::int32_t lineNumber() const { return RECNR; }
  // The characters of the line last read before its line end, also those
  // past MAXLINE that LINE does not keep; kept by readEveryLine only.
  std::int64_t fullLength() const { return fullLength_; }

 private:
  template <bool everyLine>
  void readLine(FILESTATUS& FSTATUS);
  // A short line read with the line end marks, the common one of a file of
  // fix-ups or comments: false where the line is not short, or the marks
  // cannot tell.
  bool readShortLine();
  // Every line that the two above do not read.
  template <bool everyLine>
  void readAnyLine(FILESTATUS& FSTATUS);
  // Passes over the current line, already counted, and the lines after it
  // that cannot be records, up to a line that can be one or the file's end.
  void passLines(FILESTATUS& FSTATUS);
  // Reads the current line up to and through its line end (left unread when
  // it is a Ctrl-Z), handing `keep` each piece of it that one block holds;
  // gives the line's length.
  template <class Keep>
  std::int64_t readThroughLine(Keep keep);
  // Refills the block buffer; false at the end of the source.
  bool fillBuffer();

  ByteSource* source_ = nullptr;
  STRNG LINE{};
  std::int32_t LINELENGTH = 0;
  std::int32_t RECNR = 0;
  std::int64_t fullLength_ = 0;
  // The unread part of the block is [position_, end_).
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  // The line last read ended at a Ctrl-Z, not at its line end.
  bool cutByCtrlZ_ = false;
  // The line end characters of the block from marksBase_ on, kept from line
  // to line by readEveryLine; none while marksBase_ is noMarks (it lies
  // lineEndMarkBytes beyond every position, counted around).
  static constexpr std::size_t noMarks = ~std::size_t{0} - 64;
  std::size_t marksBase_ = noMarks;
  LineEndMarks marks_{0, 0, 0};
  std::array<char, 65536> buffer_;
};

}  // namespace halvorn
