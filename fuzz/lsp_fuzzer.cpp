// The language server on arbitrary client bytes: it must end (at exit or
// the input's end) with status 0 or 1, and every message it writes must be
// framed right and be valid UTF-8 JSON, every list in it (diagnostics,
// symbols, code actions) within the checker's cap, and every fix of all
// checksums one edit.
// Input: one byte that sets the size of the server's read blocks, then
// what the client sends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "checker/list_cap.h"
#include "lsp/language_server_run.h"
#include "lsp/message_reader.h"
#include "platform/fake_platform.h"

namespace {

using Json = nlohmann::json;

[[noreturn]] void finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// The cap on every list, the one that counts the rest included.
void checkLists(const Json& message, const std::string& body) {
  constexpr std::size_t MOST = halvorn::checker::ListCap::limit + 1;
  const Json* list = nullptr;
  if (message.value("method", "") == "textDocument/publishDiagnostics") {
    list = &message["params"]["diagnostics"];
  } else if (message.contains("result") && message["result"].is_array()) {
    list = &message["result"];
  }
  if (list == nullptr) return;
  if (list->size() > MOST) finding("a list past the cap", body.substr(0, 200));
  for (const Json& item : *list) {
    if (!item.is_object() || item.value("kind", Json()) != "source.fixAll") continue;
    const Json& changes = item["edit"]["changes"];
    if (changes.size() != 1 || changes.begin()->size() != 1) finding("a fix of every checksum in more than one edit", body);
  }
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
    const Json message = Json::parse(body, nullptr, false);
    if (message.is_discarded()) finding("a message that is not JSON", body);
    checkLists(message, body);
  }
  if (frame != halvorn::lsp::Frame::end) finding("output framed wrong", client.standardOutput);
  return 0;
}
