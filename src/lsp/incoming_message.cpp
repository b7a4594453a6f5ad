#include "lsp/incoming_message.h"

#include "checker/json_text.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

IncomingMessage invalid(IncomingMessage message, std::string_view fault) {
  message.kind = MessageKind::invalid;
  message.fault = fault;
  return message;
}

// The id as JSON text; false for an id that is neither integer nor string.
bool idText(const Json& id, std::string& text) {
  if (id.is_number_unsigned()) {
    text = std::to_string(id.get<std::uint64_t>());
  } else if (id.is_number_integer()) {
    text = std::to_string(id.get<std::int64_t>());
  } else if (id.is_string()) {
    text.clear();
    checker::appendJsonText(text, id.get_ref<const std::string&>());
  } else {
    return false;
  }
  return true;
}

}  // namespace

IncomingMessage classify(const Json& message) {
  IncomingMessage found;
  if (!message.is_object()) return invalid(found, "a message must be a JSON object");
  const auto id = message.find("id");
  const bool hasId = id != message.end();
  if (hasId && !idText(*id, found.id)) {
    found.id = "null";
    return invalid(found, "\"id\" must be an integer or a string");
  }
  const auto version = message.find("jsonrpc");
  if (version == message.end() || !version->is_string() || version->get_ref<const std::string&>() != "2.0") return invalid(found, "\"jsonrpc\" must be \"2.0\"");
  const auto method = message.find("method");
  if (method == message.end()) {
    // The server sends no requests, so any response is to nothing; it is
    // passed over, as an answer cannot be answered.
    if (hasId && (message.contains("result") || message.contains("error"))) {
      found.kind = MessageKind::response;
      return found;
    }
    return invalid(found, "a request needs a \"method\"");
  }
  if (!method->is_string()) return invalid(found, "\"method\" must be a string");
  found.method = method->get_ref<const std::string&>();
  const auto params = message.find("params");
  if (params != message.end()) {
    if (!params->is_object() && !params->is_array()) return invalid(found, "\"params\" must be an object or an array");
    found.params = &*params;
  }
  found.kind = hasId ? MessageKind::request : MessageKind::notification;
  return found;
}

}  // namespace halvorn::lsp
