#include "loader/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "vectors/vector_paths.h"

namespace halvorn {

std::size_t MemorySource::read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, rest_.size());
  // An empty view may hold no pointer at all, which memcpy must not see.
  if (count != 0) std::memcpy(buffer, rest_.data(), count);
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
  marksBase_ = noMarks;
}

void LineReader::GETLINE(FILESTATUS& FSTATUS) { readLine<false>(FSTATUS); }

void LineReader::readEveryLine(FILESTATUS& FSTATUS) { readLine<true>(FSTATUS); }

template <bool everyLine>
void LineReader::readLine(FILESTATUS& FSTATUS) {
  // The common cases: a line whose end lies in the block's next lineWindow
  // bytes, copied whole; for the loader, a line that can be a record.
  if (widePathRuns && end_ - position_ > static_cast<std::size_t>(lineWindow)) {
    if constexpr (everyLine) {
      if (readShortLine()) return;
    }
    const char* const begin = buffer_.data() + position_;
    if (everyLine ? *begin != ctrlZ : *begin == 'P') {
      const WholeLine whole = WidePath::copyRecordLine(begin, LINE.data() + 1);
      if (whole.length >= 0) {
        ++RECNR;
        LINELENGTH = whole.length < MAXLINE ? whole.length : MAXLINE;
        if (whole.length > MAXLINE) FSTATUS = FILESTATUS::OVERFLOWBUFFER;
        if constexpr (everyLine) {
          fullLength_ = whole.length;
          if (begin[whole.length] == ctrlZ) cutByCtrlZ_ = true;
        }
        position_ += static_cast<std::size_t>(whole.next);
        return;
      }
      LINELENGTH = MAXLINE;  // LINE rewritten whole: a longer line, read below like any other
    }
  }
  readAnyLine<everyLine>(FSTATUS);
}

bool LineReader::readShortLine() {
  // Twice at most: with the marks kept, then with marks from this line on.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::size_t offset = position_ - marksBase_;
    if (offset >= static_cast<std::size_t>(lineEndMarkBytes)) {
      marks_ = WidePath::lineEndMarks(buffer_.data() + position_);
      marksBase_ = position_;
      offset = 0;
    }
    // A Ctrl-Z in column 1 ends the file: the reader below tells it.
    if ((marks_.ctrlZ >> offset & 1) != 0) return false;
    const std::uint64_t ends = (marks_.cr | marks_.lf | marks_.ctrlZ) >> offset;
    const auto length = static_cast<std::int32_t>(ends != 0 ? std::countr_zero(ends) : lineEndMarkBytes);
    const std::size_t lineEnd = offset + static_cast<std::size_t>(length);
    // The line end and the byte after it must lie among the marks.
    if (length < shortLineColumns && lineEnd + 1 < static_cast<std::size_t>(lineEndMarkBytes)) {
      WidePath::copyShortLine(buffer_.data() + position_, length, LINE.data() + 1);
      // The columns it leaves are NUL past an earlier line's end already.
      if (LINELENGTH > shortLineColumns) {
        std::memset(LINE.data() + 1 + shortLineColumns, 0, static_cast<std::size_t>(LINELENGTH - shortLineColumns));
      }
      ++RECNR;
      LINELENGTH = length;
      fullLength_ = length;
      std::size_t next = static_cast<std::size_t>(length);
      if ((marks_.ctrlZ >> lineEnd & 1) != 0) {
        cutByCtrlZ_ = true;  // left unread: the next line ends the file there
      } else {
        // CR LF is one line end.
        next += 1 + (marks_.cr >> lineEnd & marks_.lf >> (lineEnd + 1) & 1);
      }
      position_ += next;
      return true;
    }
    if (offset == 0) return false;  // no short line, whatever the marks
    marksBase_ = noMarks;
  }
  return false;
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
  marksBase_ = noMarks;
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
