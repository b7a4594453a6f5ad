// The error codes of JSON-RPC 2.0 and of the Language Server Protocol that
// the server answers with.
#pragma once

#include <cstdint>

namespace halvorn::lsp {

enum class ErrorCode : std::int32_t {
  parseError = -32700,            // the body is not JSON
  invalidRequest = -32600,        // JSON, but no request (or one the server's state refuses)
  methodNotFound = -32601,        // a request for a method the server does not have
  invalidParams = -32602,         // a known method with parameters of the wrong shape
  serverNotInitialized = -32002,  // a request before initialize
};

}  // namespace halvorn::lsp
