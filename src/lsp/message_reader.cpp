/*
 * Cuts messages out of standard input through one block buffer, which nextByte, skip and readBody
 * consume by the same position and refill only when it is used up. A call of next first settles
 * what the last one left behind, a long body or a search for a length header, then reads header
 * lines up to a blank one, then the body. The end of input is remembered, and finish reports it as
 * readFailed when a read gave an error.
 */
#include "lsp/message_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "lsp/content_length.h"

namespace halvorn::lsp {

namespace {

constexpr std::size_t readBlock = std::size_t{1} << 16;
constexpr std::string_view lengthHeader = "Content-Length";

char lowerCase(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

}  // namespace

MessageReader::MessageReader(Platform& platform) : platform_(platform), buffer_(readBlock, '\0') {}

bool MessageReader::fill() {
  if (inputEnded_) return false;
  const IoResult got = platform_.readStandardInput(buffer_.data(), buffer_.size());
  if (got.code != 0 || got.count == 0) {
    inputEnded_ = true;
    readFailed_ = got.code != 0;
    return false;
  }
  // The new block overwrites the old one, so fill may be called only when position_ has reached
  // end_; earlier, unread bytes would be lost.
  position_ = 0;
  end_ = got.count;
  return true;
}

int MessageReader::nextByte() {
  if (position_ == end_ && !fill()) return -1;
  // Through unsigned char, so that the byte 0xFF comes out as 255 and not as the -1 that means the
  // end.
  return static_cast<unsigned char>(buffer_[position_++]);
}

MessageReader::Line MessageReader::readLine() {
  for (;;) {
    const int c = nextByte();
    if (c < 0) return Line::end;
    if (c == '\n') {
      if (!line_.empty() && line_.back() == '\r') line_.pop_back();
      return Line::whole;
    }
    // One more than the bound, for the CR of a CR LF.
    if (line_.size() > maxHeaderLine) return Line::tooLong;
    line_ += static_cast<char>(c);
  }
}

bool MessageReader::skipToLengthHeader() {
  // The name's first letter occurs in it only once, so a mismatch can only
  // restart the match at that letter.
  std::size_t matched = 0;
  while (matched < lengthHeader.size()) {
    const int c = nextByte();
    if (c < 0) return false;
    const char lower = lowerCase(c);
    if (lower == lowerCase(lengthHeader[matched])) {
      ++matched;
    } else {
      // In "ConContent-Length" the second C breaks the match at three letters and is itself the
      // first letter of the next try.
      matched = lower == lowerCase(lengthHeader[0]) ? 1 : 0;
    }
  }
  return true;
}

bool MessageReader::skip(std::uint64_t count) {
  while (count > 0) {
    if (position_ == end_ && !fill()) return false;
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(end_ - position_, count));
    position_ += step;
    count -= step;
  }
  return true;
}

bool MessageReader::readBody(std::size_t length, std::string& body) {
  // The body grows as its bytes arrive, so an announced length alone reserves no memory.
  body.clear();
  while (body.size() < length) {
    if (position_ == end_ && !fill()) return false;
    const std::size_t step = std::min(end_ - position_, length - body.size());
    body.append(buffer_.data() + position_, step);
    position_ += step;
  }
  return true;
}

Frame MessageReader::finish(Frame frame) { return readFailed_ ? Frame::readFailed : frame; }

Frame MessageReader::next(std::string& body) {
  if (toSkip_ > 0) {
    const std::uint64_t count = toSkip_;
    toSkip_ = 0;
    if (!skip(count)) return finish(Frame::cutShort);
  }
  line_.clear();
  if (resynchronise_) {
    resynchronise_ = false;
    // The broken message was answered already; its rest is no new fault.
    if (!skipToLengthHeader()) return finish(Frame::end);
    // The search has consumed the name, so it is put back and readLine appends the rest: ": 42"
    // makes "Content-Length: 42".
    line_.assign(lengthHeader);
  }
  bool anyHeader = !line_.empty();
  std::optional<std::uint64_t> length;
  bool badLength = false;
  for (;;) {
    const Line got = readLine();
    if (got == Line::end) return finish(anyHeader || !line_.empty() ? Frame::cutShort : Frame::end);
    if (got == Line::tooLong) {
      resynchronise_ = true;
      return Frame::badHeader;
    }
    if (line_.empty()) {
      if (anyHeader) break;
      continue;  // blank lines between messages are no message
    }
    anyHeader = true;
    std::string_view value;
    if (isHeader(line_, lengthHeader, value)) {
      const std::optional<std::uint64_t> parsed = parseContentLength(value);
      // Two headers of 5 are taken, 5 and then 6 are not. The flag outlasts a later good header,
      // and the block is still read to its blank line before the fault is reported.
      if (!parsed || (length && *length != *parsed)) badLength = true;
      length = parsed;
    } else if (line_.find(':') == std::string::npos) {
      resynchronise_ = true;
      return Frame::badHeader;
    }
    line_.clear();
  }
  if (badLength || !length) {
    // Without a usable length the body's end is unknown, so the next call has to search for a
    // header.
    resynchronise_ = true;
    return badLength ? Frame::badLength : Frame::noLength;
  }
  if (*length > maxBody) {
    // Here the length is known, so the next call skips by count and needs no search.
    toSkip_ = *length;
    return Frame::tooLong;
  }
  if (!readBody(static_cast<std::size_t>(*length), body)) return finish(Frame::cutShort);
  return Frame::message;
}

}  // namespace halvorn::lsp
