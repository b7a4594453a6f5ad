/*
 * Sorts a parsed JSON value into a request, a notification, a response or an invalid message. The
 * id is read before the other members, so that a fault found later can still be answered under it.
 * The result points into the value it was given, which must outlive it.
 */
#include "lsp/incoming_message.h"

#include "checker/json_text.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

// Keeps whatever was found so far, the id above all. Only a view of the fault is stored, so
// callers pass string literals.
IncomingMessage invalid(IncomingMessage message, std::string_view fault) {
  message.kind = MessageKind::invalid;
  message.fault = fault;
  return message;
}

}  // namespace

bool RequestId::read(const Json& id) {
  // Unsigned comes first because is_number_integer is true of it too: 18446744073709551615 read as
  // signed would be answered as -1. A fraction or null falls through to false.
  if (id.is_number_unsigned()) {
    text_ = std::to_string(id.get<std::uint64_t>());
  } else if (id.is_number_integer()) {
    text_ = std::to_string(id.get<std::int64_t>());
  } else if (id.is_string()) {
    text_.clear();
    // Kept with its quotes, so the ids 7 and "7" stay unequal and each goes back as it came.
    checker::appendJsonText(text_, id.get_ref<const std::string&>());
  } else {
    text_ = "null";
    return false;
  }
  return true;
}

IncomingMessage classify(Json& message) {
  IncomingMessage found;
  if (!message.is_object()) return invalid(found, "a message must be a JSON object");
  const auto id = message.find("id");
  const bool hasId = id != message.end();
  if (hasId && !found.id.read(*id)) return invalid(found, "\"id\" must be an integer or a string");
  const auto version = message.find("jsonrpc");
  if (version == message.end() || !version->is_string() || version->get_ref<const std::string&>() != "2.0") {
    return invalid(found, "\"jsonrpc\" must be \"2.0\"");
  }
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
  // Null params are none: some clients send exit and shutdown so.
  if (params != message.end() && !params->is_null()) {
    if (!params->is_object() && !params->is_array()) return invalid(found, "\"params\" must be an object or an array");
    found.params = &*params;
  }
  // An id of null never gets here as a notification: read refused it above.
  found.kind = hasId ? MessageKind::request : MessageKind::notification;
  return found;
}

}  // namespace halvorn::lsp
