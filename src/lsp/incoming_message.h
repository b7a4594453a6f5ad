// What a JSON-RPC message from the client is: a request, a notification,
// a response to the server, or none of these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/json_writer.h"

namespace halvorn::lsp {

// A request's id, an integer or a string, as its answer gives it back.
class RequestId {
 public:
  // The id that `id` gives, false (the id null) for a value that is neither.
  bool read(const nlohmann::json& id);
  friend void toJson(JsonWriter& json, const RequestId& id) { json.raw(id.text_); }

  friend bool operator==(const RequestId&, const RequestId&) = default;

 private:
  std::string text_ = "null";  // as JSON text
};

enum class MessageKind : std::uint8_t { request, notification, response, invalid };

struct IncomingMessage {
  MessageKind kind = MessageKind::invalid;
  RequestId id;                      // null where it has none that could be read
  std::string_view method;           // into the message
  nlohmann::json* params = nullptr;  // into the message; null where absent or null
  std::string_view fault;            // why it is invalid
};

// The kind of `message`, with views into it. The message is the server's
// own: a handler may take its params' strings out of it.
IncomingMessage classify(nlohmann::json& message);

}  // namespace halvorn::lsp
