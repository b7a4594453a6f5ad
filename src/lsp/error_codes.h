// The error codes of JSON-RPC 2.0 and of the Language Server Protocol that
// the server answers with.
#pragma once

#include <cstdint>

namespace halvorn::lsp {

enum class ErrorCode : std::int32_t {
  PARSEERROR = -32700,            // the body is not JSON
  INVALIDREQUEST = -32600,        // JSON, but no request (or one the server's state refuses)
  METHODNOTFOUND = -32601,        // a request for a method the server does not have
  INVALIDPARAMS = -32602,         // a known method with parameters of the wrong shape
  SERVERNOTINITIALIZED = -32002,  // a request before initialize
};

}  // namespace halvorn::lsp
