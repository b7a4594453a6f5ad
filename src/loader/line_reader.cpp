// The line reader: the object file in blocks, cut into lines of at most
// MAXLINE characters.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "state/code_address.h"
#include "state/loader_state.h"
#include "vectors/vector_paths.h"

namespace halvorn {

void LoaderState::GETLINE(std::int32_t& LENGTH, FILESTATUS& STATUS) {
  READLINE<false>(LENGTH, STATUS);
}

void LoaderState::GETEVERYLINE(std::int32_t& LENGTH, FILESTATUS& STATUS) {
  READLINE<true>(LENGTH, STATUS);
}

template <bool EVERYLINE>
void LoaderState::READLINE(std::int32_t& LENGTH, FILESTATUS& STATUS) {
  if constexpr (!EVERYLINE) {
    // The loader's common case: a record whose line end lies in the
    // block's next LINEWINDOW bytes, copied whole. No call here can fail, so
    // the failure report's routine chain needs no entry for it.
    if (WIDEPATHRUNS && OBJECTEND - OBJECTPOS > static_cast<std::size_t>(LINEWINDOW) &&
        OBJECTBUFFER[OBJECTPOS] == 'P') {
      if (WidePath::readRecordLine(*this, LENGTH, STATUS)) return;
      LENGTH = MAXLINE;  // a longer line, read below like any other
    }
  }
  READANYLINE<EVERYLINE>(LENGTH, STATUS);
}

template <bool EVERYLINE>
HALVORN_NOINLINE void LoaderState::READANYLINE(std::int32_t& LENGTH, FILESTATUS& STATUS) {
  // Both readers are GETLINE to a failure report.
  Routine routine(*this, "GETLINE");
  while (true) {
    // The file ends where no byte is left or where a Ctrl-Z comes next.
    if ((OBJECTPOS == OBJECTEND && !FILLOBJECTBUFFER()) || OBJECTBUFFER[OBJECTPOS] == CTRLZ) {
      STATUS = FILESTATUS::ENDOFFILE;
      return;
    }
    ++RECNR;
    if constexpr (!EVERYLINE) {
      // A line whose column 1 is not 'P' cannot be a record: the loader
      // only counts it, and LINE never sees it.
      if (OBJECTBUFFER[OBJECTPOS] != 'P') {
        PASSLINES(STATUS);
        continue;
      }
    }
    const std::int32_t previousLength = LENGTH;
    std::int32_t kept = 0;
    const std::int64_t fullLength = READTHROUGHLINE([&](const char* piece, std::size_t length) {
      const std::size_t room = static_cast<std::size_t>(MAXLINE - kept);
      const std::size_t taken = length < room ? length : room;
      std::memcpy(LINE.data() + 1 + kept, piece, taken);
      kept += static_cast<std::int32_t>(taken);
    });
    LENGTH = kept;
    if constexpr (EVERYLINE) LINEFULLLENGTH = fullLength;
    if (fullLength > MAXLINE) STATUS = FILESTATUS::OVERFLOWBUFFER;
    // Columns past this line's end read as NUL, never as an earlier line's.
    if (previousLength > kept) {
      std::fill(LINE.begin() + kept + 1, LINE.begin() + previousLength + 1, '\0');
    }
    return;
  }
}

void LoaderState::PASSLINES(FILESTATUS& STATUS) {
  const char* const base = OBJECTBUFFER.data();
  const char* const end = base + OBJECTEND;
  const char* const line = base + OBJECTPOS;
  const PassedLines passed =
      WIDEPATHRUNS ? WidePath::passLines(base, line, end, RECNR) : NarrowPath::passLines(base, line, end, RECNR);
  OBJECTPOS = static_cast<std::size_t>(passed.line - base);
  RECNR = passed.lines;
  bool overflow = passed.overflow;
  if (passed.lineLeft && READTHROUGHLINE([](const char*, std::size_t) {}) > MAXLINE) overflow = true;
  if (overflow) STATUS = FILESTATUS::OVERFLOWBUFFER;
}

template <class Keep>
std::int64_t LoaderState::READTHROUGHLINE(Keep keep) {
  std::int64_t length = 0;
  while (true) {
    const char* begin = OBJECTBUFFER.data() + OBJECTPOS;
    const char* end = OBJECTBUFFER.data() + OBJECTEND;
    // Records are short: the narrow scan, inlined, serves them as fast as
    // the wide one would through a call.
    const char* stop = NarrowPath::findLineEnd(begin, end);
    const auto piece = static_cast<std::size_t>(stop - begin);
    keep(begin, piece);
    length += static_cast<std::int64_t>(piece);
    OBJECTPOS += piece;
    if (stop != end) break;
    // The line goes on in the next block, or ends with the file.
    if (!FILLOBJECTBUFFER()) return length;
  }
  const char lineEnd = OBJECTBUFFER[OBJECTPOS];
  if (lineEnd == CTRLZ) {
    LINECUTBYCTRLZ = true;
    return length;  // left unread: the next line ends the file there
  }
  ++OBJECTPOS;
  // CR LF is one line end; the LF may open the next block.
  if (lineEnd == '\r' && (OBJECTPOS < OBJECTEND || FILLOBJECTBUFFER()) && OBJECTBUFFER[OBJECTPOS] == '\n') {
    ++OBJECTPOS;
  }
  return length;
}

bool LoaderState::FILLOBJECTBUFFER() {
  if (OBJECTATEND) return false;
  const IoResult got = OS.read(OBJECTFILE, OBJECTBUFFER.data(), OBJECTBUFFER.size());
  if (got.code != 0) SYSTEMERROR(got.code);
  OBJECTPOS = 0;
  OBJECTEND = got.count;
  OBJECTATEND = got.count == 0;
  return !OBJECTATEND;
}

}  // namespace halvorn
