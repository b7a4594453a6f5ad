// What a JSON-RPC message from the client is: a request, a notification,
// a response to the server, or none of these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace halvorn::lsp {

enum class MessageKind : std::uint8_t { request, notification, response, invalid };

struct IncomingMessage {
  MessageKind kind = MessageKind::invalid;
  // The request's id as JSON text, for its answer; "null" where it has
  // none that could be read.
  std::string id = "null";
  std::string_view method;                 // into the message
  const nlohmann::json* params = nullptr;  // into the message; null where absent
  std::string_view fault;                  // why it is invalid
};

// The kind of `message`, with views into it.
IncomingMessage classify(const nlohmann::json& message);

}  // namespace halvorn::lsp
