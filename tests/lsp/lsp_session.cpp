/*
 * Builds a client's side of a language server session as text and turns the server's output back
 * into JSON messages that tests can query. The builders join plain strings, so a test concatenates
 * them in the order the server is to read them. The output of an in-process run and that of a real
 * process both go through readSession, which parses it with the server's own message reader. The
 * lookups then pick messages out of the resulting Session, and withEdits applies returned edits to
 * a text.
 */
#include "lsp/lsp_session.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lsp/language_server_run.h"
#include "lsp/message_reader.h"
#include "platform/fake_platform.h"

namespace halvorn::testing {

std::string framed(std::string_view body) {
  // The length counts bytes, not characters, so "{}" gets 2 and a two-byte UTF-8 letter adds 2.
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// The id and params go in as raw JSON: 1 is a number, while a string id must bring its own quotes.
// Empty params leave the member out altogether.
std::string request(std::string_view id, std::string_view method, std::string_view params) {
  std::string body = R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"method":")" + std::string(method) + '"';
  if (!params.empty()) body += R"(,"params":)" + std::string(params);
  return framed(body + "}");
}

std::string notification(std::string_view method, std::string_view params) {
  std::string body = R"({"jsonrpc":"2.0","method":")" + std::string(method) + '"';
  if (!params.empty()) body += R"(,"params":)" + std::string(params);
  return framed(body + "}");
}

std::string initialized(std::string_view params) {
  return request("0", "initialize", params) + notification("initialized", "{}");
}

std::string opened(std::string_view text, std::string_view uri) {
  return notification("textDocument/didOpen", R"({"textDocument":{"uri":")" + std::string(uri) +
                                                  R"(","languageId":"halvorn-object","version":1,"text":)" +
                                                  std::string(text) + "}}");
}

std::string shutDown() { return request(R"("end")", "shutdown", "") + notification("exit", ""); }

Session runSession(const std::string& input, std::size_t readBlock) {
  FakePlatform platform;
  platform.standardInput = input;
  platform.readBlockSize = readBlock;
  const int status = lsp::runLanguageServer(platform);
  return readSession(status, platform.standardOutput);
}

Session readSession(int status, const std::string& output) {
  Session session;
  session.status = status;
  FakePlatform written;
  written.standardInput = output;
  lsp::MessageReader reader(written);
  std::string body;
  lsp::Frame frame;
  while ((frame = reader.next(body)) == lsp::Frame::message) {
    // Throws on anything but valid UTF-8 JSON.
    try {
      // A body that fails to parse is reported but not stored, so later messages move down one
      // index.
      session.messages.push_back(nlohmann::json::parse(body));
    } catch (const nlohmann::json::exception& error) {
      ADD_FAILURE() << "not JSON (" << error.what() << "): " << body;
    }
  }
  // Keeps the whole output, not just the part after the last good frame.
  if (frame != lsp::Frame::end) session.unframed = output;
  return session;
}

std::string withEdits(std::string text, const nlohmann::json& edits) {
  std::vector<std::size_t> starts = {0};
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Steps onto the LF so that CR LF starts one line, not two: "a\r\nb" gives the starts 0 and 3.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (text[at] == '\r' || text[at] == '\n') starts.push_back(at + 1);
  }
  const auto offset = [&text, &starts](const nlohmann::json& position) {
    std::size_t at = starts.at(position["line"].get<std::size_t>());
    // Each character one UTF-16 unit, two past U+FFFF (a four-byte sequence).
    for (auto units = position["character"].get<std::size_t>(); units > 0 && at < text.size();) {
      const auto lead = static_cast<unsigned char>(text[at]);
      const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      // The min keeps the unsigned count from wrapping when a position falls inside a surrogate
      // pair; one unit left then moves past all four bytes.
      units -= std::min<std::size_t>(units, bytes == 4 ? 2 : 1);
      at += bytes;
    }
    return at;
  };
  // Last first, so that the earlier positions hold.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    const std::size_t from = offset((*edit)["range"]["start"]);
    const std::size_t to = offset((*edit)["range"]["end"]);
    text.replace(from, to - from, (*edit)["newText"].get<std::string>());
  }
  return text;
}

std::vector<nlohmann::json> answersTo(const Session& session, const nlohmann::json& id) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& message : session.messages) {
    // Ids compare as JSON values, so 1 does not match "1". A message with a method is the server's
    // own request, not an answer.
    if (message.contains("id") && message["id"] == id && !message.contains("method")) found.push_back(message);
  }
  return found;
}

std::vector<nlohmann::json> withMethod(const Session& session, std::string_view method) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& message : session.messages) {
    if (message.value("method", "") == method) found.push_back(message);
  }
  return found;
}

}  // namespace halvorn::testing
