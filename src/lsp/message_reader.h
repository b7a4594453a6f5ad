// Messages from the client, cut out of a byte stream by their headers: a
// block of "Name: value" lines ended by a blank line, Content-Length giving
// the number of body bytes that follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace halvorn::lsp {

// The longest body taken; a longer one is skipped unread.
inline constexpr std::size_t maxBody = std::size_t{64} << 20;
// The longest header line; a longer one breaks its message.
inline constexpr std::size_t maxHeaderLine = 4096;

// What the next call found.
enum class Frame : std::uint8_t {
  message,    // a whole body
  end,        // the input ended between two messages
  noLength,   // headers without Content-Length
  badLength,  // a Content-Length that is not a decimal number (or two that differ)
  tooLong,    // a Content-Length past maxBody: its body is skipped
  badHeader,  // a header line without a colon, or longer than maxHeaderLine
  cutShort,   // the input ended inside a message
  readFailed, // standard input failed
};

// True for the frames after which nothing more can be read.
constexpr bool endsInput(Frame frame) {
  return frame == Frame::end || frame == Frame::cutShort || frame == Frame::readFailed;
}

class MessageReader {
 public:
  explicit MessageReader(Platform& platform);

  // The next message's body into `body`. A broken message is answered
  // before anything more is read: the next call first skips a long body, or,
  // after broken headers, every byte up to the next Content-Length header.
  Frame next(std::string& body);

 private:
  enum class Line : std::uint8_t { whole, tooLong, end };

  // A byte of input, or -1 at its end.
  int nextByte();
  bool fill();
  // One header line into `line_`, after what it holds already, its line
  // end (LF, or CR LF) removed.
  Line readLine();
  // Bytes up to and through the next "Content-Length" in any case; false
  // at the end of the input.
  bool skipToLengthHeader();
  bool skip(std::uint64_t count);
  bool readBody(std::size_t length, std::string& body);
  Frame finish(Frame frame);

  Platform& platform_;
  std::string buffer_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool inputEnded_ = false;
  bool readFailed_ = false;
  std::string line_;
  bool resynchronise_ = false;
  std::uint64_t toSkip_ = 0;
};

}  // namespace halvorn::lsp
