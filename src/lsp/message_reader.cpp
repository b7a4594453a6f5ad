#include "lsp/message_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "lsp/content_length.h"

namespace halvorn::lsp {

namespace {

constexpr std::size_t READBLOCK = std::size_t{1} << 16;
constexpr std::string_view LENGTHHEADER = "Content-Length";

char lowerCase(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

}  // namespace

MessageReader::MessageReader(Platform& platform) : platform_(platform), buffer_(READBLOCK, '\0') {}

bool MessageReader::fill() {
  if (inputEnded_) return false;
  const IoResult got = platform_.readStandardInput(buffer_.data(), buffer_.size());
  if (got.code != 0 || got.count == 0) {
    inputEnded_ = true;
    readFailed_ = got.code != 0;
    return false;
  }
  position_ = 0;
  end_ = got.count;
  return true;
}

int MessageReader::nextByte() {
  if (position_ == end_ && !fill()) return -1;
  return static_cast<unsigned char>(buffer_[position_++]);
}

MessageReader::Line MessageReader::readLine() {
  for (;;) {
    const int c = nextByte();
    if (c < 0) return Line::END;
    if (c == '\n') {
      if (!line_.empty() && line_.back() == '\r') line_.pop_back();
      return Line::WHOLE;
    }
    // One more than the bound, for the CR of a CR LF.
    if (line_.size() > MAXHEADERLINE) return Line::TOOLONG;
    line_ += static_cast<char>(c);
  }
}

bool MessageReader::skipToLengthHeader() {
  // The name's first letter occurs in it only once, so a mismatch can only
  // restart the match at that letter.
  std::size_t matched = 0;
  while (matched < LENGTHHEADER.size()) {
    const int c = nextByte();
    if (c < 0) return false;
    const char lower = lowerCase(c);
    if (lower == lowerCase(LENGTHHEADER[matched])) {
      ++matched;
    } else {
      matched = lower == lowerCase(LENGTHHEADER[0]) ? 1 : 0;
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
  body.clear();
  while (body.size() < length) {
    if (position_ == end_ && !fill()) return false;
    const std::size_t step = std::min(end_ - position_, length - body.size());
    body.append(buffer_.data() + position_, step);
    position_ += step;
  }
  return true;
}

Frame MessageReader::finish(Frame frame) { return readFailed_ ? Frame::READFAILED : frame; }

Frame MessageReader::next(std::string& body) {
  if (toSkip_ > 0) {
    const std::uint64_t count = toSkip_;
    toSkip_ = 0;
    if (!skip(count)) return finish(Frame::CUTSHORT);
  }
  line_.clear();
  if (resynchronise_) {
    resynchronise_ = false;
    // The broken message was answered already; its rest is no new fault.
    if (!skipToLengthHeader()) return finish(Frame::END);
    line_.assign(LENGTHHEADER);
  }
  bool anyHeader = !line_.empty();
  std::optional<std::uint64_t> length;
  bool badLength = false;
  for (;;) {
    const Line got = readLine();
    if (got == Line::END) return finish(anyHeader || !line_.empty() ? Frame::CUTSHORT : Frame::END);
    if (got == Line::TOOLONG) {
      resynchronise_ = true;
      return Frame::BADHEADER;
    }
    if (line_.empty()) {
      if (anyHeader) break;
      continue;  // blank lines between messages are no message
    }
    anyHeader = true;
    std::string_view value;
    if (isHeader(line_, LENGTHHEADER, value)) {
      const std::optional<std::uint64_t> parsed = parseContentLength(value);
      if (!parsed || (length && *length != *parsed)) badLength = true;
      length = parsed;
    } else if (line_.find(':') == std::string::npos) {
      resynchronise_ = true;
      return Frame::BADHEADER;
    }
    line_.clear();
  }
  if (badLength || !length) {
    resynchronise_ = true;
    return badLength ? Frame::BADLENGTH : Frame::NOLENGTH;
  }
  if (*length > MAXBODY) {
    toSkip_ = *length;
    return Frame::TOOLONG;
  }
  if (!readBody(static_cast<std::size_t>(*length), body)) return finish(Frame::CUTSHORT);
  return Frame::MESSAGE;
}

}  // namespace halvorn::lsp
