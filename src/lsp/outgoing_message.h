// The JSON-RPC messages the server sends, each from a typed value: an
// answer to a request, its error, a notification.
#pragma once

#include <string>
#include <string_view>

#include "lsp/error_codes.h"
#include "lsp/incoming_message.h"
#include "lsp/json_writer.h"

namespace halvorn::lsp {

struct ResponseError {
  ErrorCode code = ErrorCode::invalidRequest;
  std::string message;
};

void toJson(JsonWriter& json, const ResponseError& error);

// `out` becomes the answer to request `id` with `result`.
template <class Result>
void makeResult(std::string& out, const RequestId& id, const Result& result) {
  out.clear();
  JsonWriter json(out);
  json.beginObject();
  json.stringMember("jsonrpc", "2.0");
  json.member("id", id);
  json.member("result", result);
  json.endObject();
}

// `out` becomes the error answer to request `id`.
void makeError(std::string& out, const RequestId& id, const ResponseError& error);

// `out` becomes the notification `method` with `params`.
template <class Params>
void makeNotification(std::string& out, std::string_view method, const Params& params) {
  out.clear();
  JsonWriter json(out);
  json.beginObject();
  json.stringMember("jsonrpc", "2.0");
  json.stringMember("method", method);
  json.member("params", params);
  json.endObject();
}

}  // namespace halvorn::lsp
