#include "loader/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vectors/vector_paths.h"

namespace halvorn {

std::size_t MemorySource::read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, rest_.size());
  std::memcpy(buffer, rest_.data(), count);
  rest_.remove_prefix(count);
  return count;
}

void LineReader::open(ByteSource& source) {
  source_ = &source;
  LINE.fill('\0');
  LINELENGTH = 0;
  RECNR = 0;
  fullLength_ = 0;
  position_ = 0;
  end_ = 0;
  atEnd_ = false;
  cutByCtrlZ_ = false;
}

void LineReader::GETLINE(FILESTATUS& FSTATUS) { readLine<false>(FSTATUS); }

void LineReader::readEveryLine(FILESTATUS& FSTATUS) { readLine<true>(FSTATUS); }

template <bool everyLine>
void LineReader::readLine(FILESTATUS& FSTATUS) {
  if constexpr (!everyLine) {
    // The loader's common case: a record whose line end lies in the
    // block's next lineWindow bytes, copied whole.
    if (widePathRuns && end_ - position_ > static_cast<std::size_t>(lineWindow) && buffer_[position_] == 'P') {
      const WholeLine whole = WidePath::copyRecordLine(buffer_.data() + position_, LINE.data() + 1);
      if (whole.length >= 0) {
        ++RECNR;
        LINELENGTH = whole.length < MAXLINE ? whole.length : MAXLINE;
        if (whole.length > MAXLINE) FSTATUS = FILESTATUS::OVERFLOWBUFFER;
        position_ += static_cast<std::size_t>(whole.next);
        return;
      }
      LINELENGTH = MAXLINE;  // LINE rewritten whole: a longer line, read below like any other
    }
  }
  readAnyLine<everyLine>(FSTATUS);
}

// Kept out of readLine, so that the common case stays a short call.
template <bool everyLine>
[[gnu::noinline]] void LineReader::readAnyLine(FILESTATUS& FSTATUS) {
  while (true) {
    // The file ends where no byte is left or where a Ctrl-Z comes next.
    if ((position_ == end_ && !fillBuffer()) || buffer_[position_] == ctrlZ) {
      FSTATUS = FILESTATUS::ENDOFFILE;
      return;
    }
    ++RECNR;
    if constexpr (!everyLine) {
      // A line whose column 1 is not 'P' cannot be a record: the loader
      // only counts it, and LINE never sees it.
      if (buffer_[position_] != 'P') {
        passLines(FSTATUS);
        continue;
      }
    }
    const std::int32_t previousLength = LINELENGTH;
    std::int32_t kept = 0;
    const std::int64_t length = readThroughLine([&](const char* piece, std::size_t size) {
      const std::size_t room = static_cast<std::size_t>(MAXLINE - kept);
      const std::size_t taken = size < room ? size : room;
      std::memcpy(LINE.data() + 1 + kept, piece, taken);
      kept += static_cast<std::int32_t>(taken);
    });
    LINELENGTH = kept;
    if constexpr (everyLine) fullLength_ = length;
    if (length > MAXLINE) FSTATUS = FILESTATUS::OVERFLOWBUFFER;
    // Columns past this line's end read as NUL, never as an earlier line's.
    if (previousLength > kept) std::fill(LINE.begin() + kept + 1, LINE.begin() + previousLength + 1, '\0');
    return;
  }
}

void LineReader::passLines(FILESTATUS& FSTATUS) {
  const char* const base = buffer_.data();
  const char* const end = base + end_;
  const char* const line = base + position_;
  const PassedLines passed =
      widePathRuns ? WidePath::passLines(base, line, end, RECNR) : NarrowPath::passLines(base, line, end, RECNR);
  position_ = static_cast<std::size_t>(passed.line - base);
  RECNR = passed.lines;
  bool overflow = passed.overflow;
  if (passed.lineLeft && readThroughLine([](const char*, std::size_t) {}) > MAXLINE) overflow = true;
  if (overflow) FSTATUS = FILESTATUS::OVERFLOWBUFFER;
}

template <class Keep>
std::int64_t LineReader::readThroughLine(Keep keep) {
  std::int64_t length = 0;
  while (true) {
    const char* begin = buffer_.data() + position_;
    const char* end = buffer_.data() + end_;
    // Records are short: the narrow scan, inlined, serves them as fast as
    // the wide one would through a call.
    const char* stop = NarrowPath::findLineEnd(begin, end);
    const auto piece = static_cast<std::size_t>(stop - begin);
    keep(begin, piece);
    length += static_cast<std::int64_t>(piece);
    position_ += piece;
    if (stop != end) break;
    // The line goes on in the next block, or ends with the file.
    if (!fillBuffer()) return length;
  }
  const char lineEnd = buffer_[position_];
  if (lineEnd == ctrlZ) {
    cutByCtrlZ_ = true;
    return length;  // left unread: the next line ends the file there
  }
  ++position_;
  // CR LF is one line end; the LF may open the next block.
  if (lineEnd == '\r' && (position_ < end_ || fillBuffer()) && buffer_[position_] == '\n') ++position_;
  return length;
}

bool LineReader::fillBuffer() {
  if (atEnd_) return false;
  const std::size_t got = source_->read(buffer_.data(), buffer_.size());
  position_ = 0;
  end_ = got;
  atEnd_ = got == 0;
  return !atEnd_;
}

CtrlZPlace LineReader::passCtrlZ() {
  // The reader stops in front of a Ctrl-Z and leaves it in its buffer.
  if (position_ >= end_ || buffer_[position_] != ctrlZ) return CtrlZPlace::none;
  ++position_;
  const bool cut = cutByCtrlZ_;
  cutByCtrlZ_ = false;
  return cut ? CtrlZPlace::inLine : CtrlZPlace::startOfLine;
}

}  // namespace halvorn
