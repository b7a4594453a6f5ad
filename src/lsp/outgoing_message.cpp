/*
 * Writes a failed request's answer as JSON-RPC 2.0: makeError replaces whatever the caller's
 * string held with the envelope, whose error member is the code and message.
 */
#include "lsp/outgoing_message.h"

namespace halvorn::lsp {

void toJson(JsonWriter& json, const ResponseError& error) {
  json.beginObject();
  json.integerMember("code", static_cast<std::int64_t>(error.code));
  json.stringMember("message", error.message);
  json.endObject();
}

void makeError(std::string& out, const RequestId& id, const ResponseError& error) {
  out.clear();
  JsonWriter json(out);
  json.beginObject();
  json.stringMember("jsonrpc", "2.0");
  json.member("id", id);
  json.member("error", error);
  json.endObject();
}

}  // namespace halvorn::lsp
