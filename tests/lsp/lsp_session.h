// A language server session on the fake platform: the client's messages
// framed as standard input, the server's messages read back from standard
// output, each of them required to be valid UTF-8 JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace halvorn::testing {

// `body` with its Content-Length header.
std::string framed(std::string_view body);
// A request and a notification, framed.
std::string request(std::string_view id, std::string_view method, std::string_view params);
std::string notification(std::string_view method, std::string_view params);
// initialize (id 0) with `params`, and initialized.
std::string initialized(std::string_view params = R"({"capabilities":{}})");
// textDocument/didOpen of `text` (JSON text of a string) as "file:///a.obj", version 1.
std::string opened(std::string_view text, std::string_view uri = "file:///a.obj");
// shutdown (id "end") and exit.
std::string shutDown();

struct Session {
  int status = -1;
  std::vector<nlohmann::json> messages;  // what the server wrote, in order
  std::string unframed;                  // output the framing did not account for
};

// Runs the server on `input`, read in blocks of `readBlock` bytes.
Session runSession(const std::string& input, std::size_t readBlock = std::size_t{1} << 16);
// The session of a server that ended with `status` after writing `output`.
Session readSession(int status, const std::string& output);

// `text` (UTF-8) with the TextEdits `edits` applied, their positions in
// UTF-16 units, as an editor applies them; the lines by CR LF, LF and CR.
std::string withEdits(std::string text, const nlohmann::json& edits);

// The messages that answer request `id` (a JSON value), or have `method`.
std::vector<nlohmann::json> answersTo(const Session& session, const nlohmann::json& id);
std::vector<nlohmann::json> withMethod(const Session& session, std::string_view method);

}  // namespace halvorn::testing
