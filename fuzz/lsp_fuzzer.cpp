// The language server on arbitrary client bytes: it must end (at exit or
// the input's end) with status 0 or 1, and every message it writes must be
// framed right and be valid UTF-8 JSON.
// Input: one byte that sets the size of the server's read blocks, then
// what the client sends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/language_server_run.h"
#include "lsp/message_reader.h"
#include "platform/fake_platform.h"

namespace {

[[noreturn]] void finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  halvorn::testing::FakePlatform client;
  client.readBlockSize = 1 + data[0];
  client.standardInput.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int status = halvorn::lsp::runLanguageServer(client);
  if (status != 0 && status != 1) finding("exit status", std::to_string(status));

  halvorn::testing::FakePlatform server;
  server.standardInput = client.standardOutput;
  halvorn::lsp::MessageReader reader(server);
  std::string body;
  halvorn::lsp::Frame frame;
  while ((frame = reader.next(body)) == halvorn::lsp::Frame::message) {
    if (!nlohmann::json::accept(body)) finding("a message that is not JSON", body);
  }
  if (frame != halvorn::lsp::Frame::end) finding("output framed wrong", client.standardOutput);
  return 0;
}
