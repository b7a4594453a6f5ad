// The line reader: the object file in blocks, cut into lines of at most
// MAXLINE characters.
#include <algorithm>
#include <cstring>

#include "../loader_state.h"

namespace halvorn {

namespace {

constexpr char CTRLZ = 26;

// The first CR, LF or Ctrl-Z in [begin, end), or end.
const char* findLineEnd(const char* begin, const char* end) {
  for (const char* p = begin; p != end; ++p) {
    if (*p == '\n' || *p == '\r' || *p == CTRLZ) return p;
  }
  return end;
}

}  // namespace

void LoaderState::GETLINE(std::int32_t& LINELENGTH, FILESTATUS& FSTATUS) {
  Routine routine(*this, "GETLINE");
  // The file ends where no byte is left or where a Ctrl-Z comes next.
  if ((OBJECTPOS == OBJECTEND && !FILLOBJECTBUFFER()) || OBJECTBUFFER[OBJECTPOS] == CTRLZ) {
    FSTATUS = FILESTATUS::ENDOFFILE;
    return;
  }
  ++RECNR;
  const std::int32_t previousLength = LINELENGTH;
  LINELENGTH = 0;
  bool overflow = false;
  while (OBJECTPOS < OBJECTEND || FILLOBJECTBUFFER()) {
    const char* begin = OBJECTBUFFER.data() + OBJECTPOS;
    const char* end = OBJECTBUFFER.data() + OBJECTEND;
    const char* stop = findLineEnd(begin, end);
    const auto length = static_cast<std::int32_t>(stop - begin);
    const std::int32_t kept = std::min(length, MAXLINE - LINELENGTH);
    std::memcpy(LINE.data() + LINELENGTH + 1, begin, static_cast<std::size_t>(kept));
    LINELENGTH += kept;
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
