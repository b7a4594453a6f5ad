// The params of textDocument/publishDiagnostics: the checker's diagnostics
// of a document, each rendered with its columns turned into the client's
// positions and its message into the client's text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "lsp/document_checker.h"
#include "lsp/file_encoding.h"
#include "lsp/json_writer.h"
#include "lsp/line_index.h"
#include "lsp/position_encoding.h"

namespace halvorn::lsp {

inline constexpr std::string_view publishDiagnosticsMethod = "textDocument/publishDiagnostics";

// The name every diagnostic gives as its source.
inline constexpr std::string_view sourceName = "halvornobjcheck";

struct PublishDiagnosticsParams {
  std::string_view uri;
  std::optional<std::int64_t> version;  // where the client gave one
  std::span<const Diagnostic> diagnostics;
  // What they are rendered with: the lines of the client's text, the units
  // the client counts, and the encoding of the checked bytes, in which the
  // diagnostics' columns and the bytes their messages quote are.
  const LineIndex* lines = nullptr;
  PositionEncoding positions = PositionEncoding::utf16;
  FileEncoding encoding = FileEncoding::utf8;
};

void toJson(JsonWriter& json, const PublishDiagnosticsParams& value);

}  // namespace halvorn::lsp
