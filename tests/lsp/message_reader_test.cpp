// The framing of messages from the client: whole messages in any read
// blocks, and every broken frame reported once, with the reader back in
// step at the next message.
#include "lsp/message_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace halvorn::lsp {
namespace {

using testing::FakePlatform;

// What the reader found: each frame, and for a message its body after a colon.
std::vector<std::string> framesOf(const std::string& input, std::size_t blockSize) {
  // A fresh platform and reader for each call, so no bytes or state of one block size reach the
  // next. The reader is asked for frames until one of them ends the input, and each is noted under
  // its name.
  FakePlatform platform;
  platform.standardInput = input;
  platform.readBlockSize = blockSize;
  MessageReader reader(platform);
  std::vector<std::string> found;
  std::string body;
  // The bound turns a reader that never reports an end into a failed comparison of 100 frames
  // instead of a test that hangs.
  for (int guard = 0; guard < 100; ++guard) {
    const Frame frame = reader.next(body);
    // The names stand in the order of Frame's enumerators, since the frame's number is the index
    // here. A new or moved enumerator needs the same change in this list.
    static const char* const NAMES[] = {"MESSAGE", "END", "NOLENGTH", "BADLENGTH",
                                        "TOOLONG", "BADHEADER", "CUTSHORT", "READFAILED"};
    found.emplace_back(NAMES[static_cast<int>(frame)]);
    // The body is compared for whole messages alone; what a broken frame leaves in `body` is not
    // looked at.
    if (frame == Frame::message) found.back() += ":" + body;
    // Tested after the frame is noted, so the frame that ends the input is itself the last entry
    // of the list.
    if (endsInput(frame)) break;
  }
  return found;
}

struct Row {
  const char* what;
  std::string input;
  std::vector<std::string> frames;
};

TEST(MessageReader, FramesInEveryBlockSize) {
  // One more than 67108864, the length that a row below still has taken as a message cut short.
  const std::string big = "Content-Length: 67108865\r\n\r\n";
  // In the rows that recover, the next header follows the broken frame's body with no line end
  // between: after {"a":1} the reader has to find "Content-Length: 2" in the middle of a line.
  // Where no further header comes, the rest is passed over without a second report and the list
  // closes with END.
  const Row rows[] = {
      {"nothing", "", {"END"}},
      {"one message", "Content-Length: 2\r\n\r\n{}", {"MESSAGE:{}", "END"}},
      {"two in a row, other headers, any case, LF alone",
       "Content-Length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}"
       "content-LENGTH:\t3 \n\n[1]",
       {"MESSAGE:{}", "MESSAGE:[1]", "END"}},
      {"blank lines between messages", "\r\n\r\nContent-Length: 1\r\n\r\n1\r\nContent-Length: 1\r\n\r\n2",
       {"MESSAGE:1", "MESSAGE:2", "END"}},
      {"an empty body", "Content-Length: 0\r\n\r\nContent-Length: 1\r\n\r\n7", {"MESSAGE:", "MESSAGE:7", "END"}},
      {"no Content-Length, then a message", "Content-Type: x\r\n\r\n{\"a\":1}Content-Length: 2\r\n\r\n[]",
       {"NOLENGTH", "MESSAGE:[]", "END"}},
      {"a length with a letter", "Content-Length: 1a\r\n\r\n{}Content-Length: 2\r\n\r\n[]",
       {"BADLENGTH", "MESSAGE:[]", "END"}},
      {"a negative length", "Content-Length: -2\r\n\r\n{}", {"BADLENGTH", "END"}},
      {"an empty length", "Content-Length:\r\n\r\n", {"BADLENGTH", "END"}},
      {"two lengths that differ", "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}Content-Length: 1\r\n\r\n5",
       {"BADLENGTH", "MESSAGE:5", "END"}},
      {"a header line without a colon: back in step at its own length",
       "garbage\r\nContent-Length: 2\r\n\r\n{}", {"BADHEADER", "MESSAGE:{}", "END"}},
      {"a header line past the bound", "X: " + std::string(maxHeaderLine, 'a') + "\r\nContent-Length: 1\r\n\r\n9",
       {"BADHEADER", "MESSAGE:9", "END"}},
      {"the bound itself is taken; its body is cut short", "Content-Length: 67108864\r\n\r\nabc",
       {"CUTSHORT"}},
      {"one past the bound: skipped, and cut short", big + "abc", {"TOOLONG", "CUTSHORT"}},
      {"a length past 64 bits", "Content-Length: 999999999999999999999999\r\n\r\n{}", {"TOOLONG", "CUTSHORT"}},
      {"a body cut short", "Content-Length: 10\r\n\r\n{}", {"CUTSHORT"}},
      {"headers cut short", "Content-Length: 10\r\n", {"CUTSHORT"}},
      {"a header line cut short", "Content-Len", {"CUTSHORT"}},
      {"no next header after a broken one", "Content-Length: x\r\n\r\n{}", {"BADLENGTH", "END"}},
  };
  for (const Row& row : rows) {
    // Blocks of one byte part every CR from its LF, blocks of three cut headers and bodies at
    // shifting places, and the large block lets a short input come in one read. The frames must
    // not differ.
    for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
      SCOPED_TRACE(std::string(row.what) + ", read blocks of " + std::to_string(block));
      EXPECT_EQ(framesOf(row.input, block), row.frames);
    }
  }
}

TEST(MessageReader, BodyPastTheBoundSkippedWholeThenNextMessage) {
  std::string input = "Content-Length: " + std::to_string(maxBody + 1) + "\r\n\r\n";
  // The 'x' bytes touch the next header, so a skip one byte short would leave "xContent-Length"
  // and one byte long "ontent-Length". Only the large block is used, as the fake logs a record for
  // each read.
  input.append(maxBody + 1, 'x');
  input += "Content-Length: 2\r\n\r\n{}";
  EXPECT_EQ(framesOf(input, std::size_t{1} << 16), (std::vector<std::string>{"TOOLONG", "MESSAGE:{}", "END"}));
}

TEST(MessageReader, FailedReadEndsTheInput) {
  // Occurrence 0 fails the very first read; occurrence 1 fails the second, when the reader already
  // holds the five bytes "Conte".
  for (const int occurrence : {0, 1}) {
    SCOPED_TRACE(occurrence);
    FakePlatform platform;
    platform.standardInput = "Content-Length: 2\r\n\r\n{}";
    platform.readBlockSize = 5;
    platform.failures.push_back({testing::Call::ReadStandardInput, occurrence, 6});
    MessageReader reader(platform);
    std::string body;
    EXPECT_EQ(reader.next(body), Frame::readFailed);
    // The injected failure strikes a single read, so a further read would succeed and give bytes.
    // The second answer is the same only if the reader keeps the failure in mind.
    EXPECT_EQ(reader.next(body), Frame::readFailed);
  }
}

}  // namespace
}  // namespace halvorn::lsp
