// The line reader: the object file in blocks, cut into lines of at most
// MAXLINE characters.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "../loader_state.h"

namespace halvorn {

namespace {

constexpr char CTRLZ = 26;

bool isLineEnd(char c) { return c == '\n' || c == '\r' || c == CTRLZ; }

// The first CR, LF or Ctrl-Z in [begin, end), or end. Eight bytes at a time,
// as memchr works: every line end character is a control character (below
// 32), so a word without one is passed with a single test, and only a word
// that holds a control character is looked at byte by byte.
const char* findLineEnd(const char* begin, const char* end) {
  constexpr std::uint64_t ONES = 0x0101010101010101u;
  constexpr std::uint64_t HIGHBITS = 0x8080808080808080u;
  // Marks the bytes of `word` below 32. The lowest mark is exact; marks
  // above it may be false, so a miss there resumes after the marked byte.
  const auto controlMarks = [](const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return (word - 32 * ONES) & ~word & HIGHBITS;
  };
  const char* p = begin;
  if constexpr (std::endian::native == std::endian::little) {
    // Text between line ends is passed 32 bytes per test.
    while (end - p >= 32 &&
           (controlMarks(p) | controlMarks(p + 8) | controlMarks(p + 16) | controlMarks(p + 24)) == 0) {
      p += 32;
    }
    while (end - p >= 8) {
      const std::uint64_t below32 = controlMarks(p);
      if (below32 == 0) {
        p += 8;
        continue;
      }
      const char* control = p + std::countr_zero(below32) / 8;
      if (isLineEnd(*control)) return control;
      p = control + 1;
    }
  }
  while (p != end && !isLineEnd(*p)) ++p;
  return p;
}

}  // namespace

void LoaderState::GETLINE(std::int32_t& LINELENGTH, FILESTATUS& FSTATUS) {
  READLINE<false>(LINELENGTH, FSTATUS);
}

void LoaderState::GETEVERYLINE(std::int32_t& LINELENGTH, FILESTATUS& FSTATUS) {
  READLINE<true>(LINELENGTH, FSTATUS);
}

template <bool EVERYLINE>
void LoaderState::READLINE(std::int32_t& LINELENGTH, FILESTATUS& FSTATUS) {
  // Both readers are GETLINE to a failure report.
  Routine routine(*this, "GETLINE");
  // The file ends where no byte is left or where a Ctrl-Z comes next.
  if ((OBJECTPOS == OBJECTEND && !FILLOBJECTBUFFER()) || OBJECTBUFFER[OBJECTPOS] == CTRLZ) {
    FSTATUS = FILESTATUS::ENDOFFILE;
    return;
  }
  ++RECNR;
  const std::int32_t previousLength = LINELENGTH;
  LINELENGTH = 0;
  std::int64_t fullLength = 0;
  bool overflow = false;
  while (OBJECTPOS < OBJECTEND || FILLOBJECTBUFFER()) {
    const char* begin = OBJECTBUFFER.data() + OBJECTPOS;
    const char* end = OBJECTBUFFER.data() + OBJECTEND;
    const char* stop = findLineEnd(begin, end);
    const auto length = static_cast<std::int32_t>(stop - begin);
    const std::int32_t kept = std::min(length, MAXLINE - LINELENGTH);
    std::memcpy(LINE.data() + LINELENGTH + 1, begin, static_cast<std::size_t>(kept));
    LINELENGTH += kept;
    fullLength += length;
    overflow = overflow || kept < length;
    OBJECTPOS += static_cast<std::size_t>(length);
    if (stop == end) continue;  // the line goes on in the next block
    const char lineEnd = *stop;
    if (lineEnd == CTRLZ) break;  // left unread: the next call ends the file there
    ++OBJECTPOS;
    // CR LF is one line end; the LF may open the next block.
    if (lineEnd == '\r' && (OBJECTPOS < OBJECTEND || FILLOBJECTBUFFER()) && OBJECTBUFFER[OBJECTPOS] == '\n') {
      ++OBJECTPOS;
    }
    break;
  }
  if constexpr (EVERYLINE) LINEFULLLENGTH = fullLength;
  if (overflow) FSTATUS = FILESTATUS::OVERFLOWBUFFER;
  // Columns past this line's end read as NUL, never as an earlier line's.
  if (previousLength > LINELENGTH) {
    std::fill(LINE.begin() + LINELENGTH + 1, LINE.begin() + previousLength + 1, '\0');
  }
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
