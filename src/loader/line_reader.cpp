// The line reader: the object file in blocks, cut into lines of at most
// MAXLINE characters.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "state/code_address.h"
#include "state/loader_state.h"
#include "vectors/line_end_scan_native.h"

namespace halvorn {

void LoaderState::GETLINE(std::int32_t& LINELENGTH, FILESTATUS& FSTATUS) {
  READLINE<false>(LINELENGTH, FSTATUS);
}

void LoaderState::GETEVERYLINE(std::int32_t& LINELENGTH, FILESTATUS& FSTATUS) {
  READLINE<true>(LINELENGTH, FSTATUS);
}

namespace {

// The loader's common case on its own, with little to set up: a record
// whose line end lies in the block's next LINEWINDOW bytes, which the block
// holds. One vector copy of all MAXLINE columns, and those past the line
// cleared (a short record, or none: most are full). False, with LINE
// rewritten whole, for a longer line.
HALVORN_WIDE_SCAN_CODE bool readRecordWide(LoaderState& state, std::int32_t& LINELENGTH, FILESTATUS& FSTATUS) {
  static_assert(COPIEDCOLUMNS == MAXLINE);
  const char* const begin = state.OBJECTBUFFER.data() + state.OBJECTPOS;
  const std::int32_t length = copyLineWide(begin, state.LINE.data() + 1);
  if (length < 0) return false;
  ++state.RECNR;
  const std::int32_t kept = length < MAXLINE ? length : MAXLINE;
  if (kept < MAXLINE) std::memset(state.LINE.data() + 1 + kept, 0, static_cast<std::size_t>(MAXLINE - kept));
  LINELENGTH = kept;
  if (length > MAXLINE) FSTATUS = FILESTATUS::OVERFLOWBUFFER;
  const char lineEnd = begin[length];
  std::size_t position = state.OBJECTPOS + static_cast<std::size_t>(length);
  // A Ctrl-Z is left unread; CR LF is one line end, whole in the window.
  if (lineEnd != CTRLZ) position += lineEnd == '\r' && begin[length + 1] == '\n' ? 2 : 1;
  state.OBJECTPOS = position;
  return true;
}

}  // namespace

template <bool EVERYLINE>
void LoaderState::READLINE(std::int32_t& LINELENGTH, FILESTATUS& FSTATUS) {
  if constexpr (!EVERYLINE) {
    // No call here can fail, so the failure report's routine chain needs
    // no entry for it.
    if (WIDESCANRUNS && OBJECTEND - OBJECTPOS > static_cast<std::size_t>(LINEWINDOW) &&
        OBJECTBUFFER[OBJECTPOS] == 'P') {
      if (readRecordWide(*this, LINELENGTH, FSTATUS)) return;
      LINELENGTH = MAXLINE;  // a longer line, read below like any other
    }
  }
  READANYLINE<EVERYLINE>(LINELENGTH, FSTATUS);
}

template <bool EVERYLINE>
HALVORN_NOINLINE void LoaderState::READANYLINE(std::int32_t& LINELENGTH, FILESTATUS& FSTATUS) {
  // Both readers are GETLINE to a failure report.
  Routine routine(*this, "GETLINE");
  while (true) {
    // The file ends where no byte is left or where a Ctrl-Z comes next.
    if ((OBJECTPOS == OBJECTEND && !FILLOBJECTBUFFER()) || OBJECTBUFFER[OBJECTPOS] == CTRLZ) {
      FSTATUS = FILESTATUS::ENDOFFILE;
      return;
    }
    ++RECNR;
    if constexpr (!EVERYLINE) {
      // A line whose column 1 is not 'P' cannot be a record: the loader
      // only counts it, and LINE never sees it.
      if (OBJECTBUFFER[OBJECTPOS] != 'P') {
        PASSLINES(FSTATUS);
        continue;
      }
    }
    const std::int32_t previousLength = LINELENGTH;
    std::int32_t kept = 0;
    const std::int64_t fullLength = READTHROUGHLINE([&](const char* piece, std::size_t length) {
      const std::size_t room = static_cast<std::size_t>(MAXLINE - kept);
      const std::size_t taken = length < room ? length : room;
      std::memcpy(LINE.data() + 1 + kept, piece, taken);
      kept += static_cast<std::int32_t>(taken);
    });
    LINELENGTH = kept;
    if constexpr (EVERYLINE) LINEFULLLENGTH = fullLength;
    if (fullLength > MAXLINE) FSTATUS = FILESTATUS::OVERFLOWBUFFER;
    // Columns past this line's end read as NUL, never as an earlier line's.
    if (previousLength > kept) {
      std::fill(LINE.begin() + kept + 1, LINE.begin() + previousLength + 1, '\0');
    }
    return;
  }
}

namespace {

// Where a run of lines that cannot be records was left.
struct PassedLines {
  const char* line;    // the line the run stopped at
  std::int32_t lines;  // RECNR so far
  bool overflow;       // a line passed was longer than MAXLINE
  bool lineLeft;       // `line` is counted but not yet passed
};

// Passes from `line`, counted as line `lines`, over every following line
// that cannot be a record, while the lines lie whole in [line, end).
// Pointers and the count in locals: a file of comments passes through this
// loop, line after line, without a store to the state per line.
template <class Scan>
inline PassedLines passWholeLines(const char* base, const char* line, const char* end, std::int32_t lines) {
  bool overflow = false;
  while (true) {
    // Many lines at once where the scan can, and the byte before is in
    // the block; the line it stops at is passed below.
    if (line != base) line = Scan::passMany(line, end, MAXLINE, lines);
    const char* stop = Scan::find(line, end);
    // The line end, the LF of a CR LF and the next line's column 1 must lie
    // in this block; where they may not, the line is read through after.
    if (end - stop < 3) return {line, lines, overflow, true};
    overflow = overflow || stop - line > MAXLINE;
    const char lineEnd = *stop;
    // A Ctrl-Z is left unread: the file ends there.
    if (lineEnd == CTRLZ) return {stop, lines, overflow, false};
    const char* next = stop + 1;
    if (lineEnd == '\r' && *next == '\n') ++next;
    line = next;
    if (*next == 'P' || *next == CTRLZ) return {line, lines, overflow, false};
    ++lines;
  }
}

// The same loop built twice, the wide scan inlined into its own copy.
PassedLines passWholeLinesNarrow(const char* base, const char* line, const char* end, std::int32_t lines) {
  return passWholeLines<NarrowLineEndScan>(base, line, end, lines);
}
HALVORN_WIDE_SCAN_CODE PassedLines passWholeLinesWide(const char* base, const char* line, const char* end,
                                                      std::int32_t lines) {
  return passWholeLines<WideLineEndScan>(base, line, end, lines);
}

}  // namespace

void LoaderState::PASSLINES(FILESTATUS& FSTATUS) {
  const char* const base = OBJECTBUFFER.data();
  const char* const end = base + OBJECTEND;
  const char* const line = base + OBJECTPOS;
  const PassedLines passed =
      WIDESCANRUNS ? passWholeLinesWide(base, line, end, RECNR) : passWholeLinesNarrow(base, line, end, RECNR);
  OBJECTPOS = static_cast<std::size_t>(passed.line - base);
  RECNR = passed.lines;
  bool overflow = passed.overflow;
  if (passed.lineLeft && READTHROUGHLINE([](const char*, std::size_t) {}) > MAXLINE) overflow = true;
  if (overflow) FSTATUS = FILESTATUS::OVERFLOWBUFFER;
}

template <class Keep>
std::int64_t LoaderState::READTHROUGHLINE(Keep keep) {
  std::int64_t length = 0;
  while (true) {
    const char* begin = OBJECTBUFFER.data() + OBJECTPOS;
    const char* end = OBJECTBUFFER.data() + OBJECTEND;
    // Records are short: the narrow scan, inlined, serves them as fast as
    // the wide one would through a call.
    const char* stop = NarrowLineEndScan::find(begin, end);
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
