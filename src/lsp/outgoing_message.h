// The text of the JSON-RPC messages the server sends. Every string in them
// is written by the checker's JSON writer (checker/json_text.h), so that
// each message is valid UTF-8 whatever bytes a document holds.
#pragma once

#include <string>
#include <string_view>

#include "lsp/error_codes.h"

namespace halvorn::lsp {

// `out` becomes the answer to request `id` (JSON text) with `result` (JSON text).
void makeResult(std::string& out, std::string_view id, std::string_view result);
// `out` becomes the start of the answer to request `id`, up to its result,
// which the caller appends before endResult: a long result is built in place.
void beginResult(std::string& out, std::string_view id);
void endResult(std::string& out);
// `out` becomes the error answer to request `id`.
void makeError(std::string& out, std::string_view id, ErrorCode code, std::string_view message);
// `out` becomes the start of a notification, up to its params' value,
// which the caller appends before endNotification.
void beginNotification(std::string& out, std::string_view method);
void endNotification(std::string& out);

}  // namespace halvorn::lsp
