/*
 * Pumps frames from one reader into one server until the client sends exit, a write fails or the
 * input ends, with the one body string reused from round to round.
 */
#include "lsp/language_server_run.h"

#include <memory>
#include <string>

#include "lsp/document_checker.h"
#include "lsp/language_server.h"
#include "lsp/message_reader.h"
#include "lsp/message_writer.h"

namespace halvorn::lsp {

namespace {

// 1 MiB: a body of 3 MiB gives its memory back once handled, while one of 200 KB leaves it for the
// next message.
constexpr std::size_t keptBody = std::size_t{1} << 20;

}  // namespace

int runLanguageServer(Platform& platform, const ServerStart& start) {
  MessageReader reader(platform);
  MessageWriter writer(platform);
  const std::unique_ptr<DocumentChecker> checker = makeDocumentChecker(start.silenced);
  LanguageServer server(writer, *checker, start.loadAddress);
  std::string body;
  while (!server.exited() && !writer.failed()) {
    const Frame frame = reader.next(body);
    if (frame == Frame::message) {
      server.receive(body);
      // The largest message's capacity is not kept for every later one.
      if (body.capacity() > keptBody) std::string().swap(body);
    } else {
      server.receiveBroken(frame);
      if (endsInput(frame)) break;
    }
  }
  // A failed write outranks the phase: even after shutdown the status is then 1.
  return writer.failed() ? 1 : server.exitStatus();
}

int runLanguageServerFor(Platform& platform, const checker::CheckerOptions& options) {
  return runLanguageServer(platform, {options.loadAddress, options.silenced});
}

}  // namespace halvorn::lsp
