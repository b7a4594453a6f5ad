// The textDocument/publishDiagnostics notification: the checker's
// diagnostics with their byte columns turned into the client's positions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lsp/document_checker.h"
#include "lsp/line_index.h"
#include "lsp/position_encoding.h"

namespace halvorn::lsp {

// The name every diagnostic gives as its source.
inline constexpr std::string_view sourceName = "halvornobjcheck";

// `out` becomes the notification of `diagnostics` for the document `uri`
// (of `version`, where the client gave one), whose lines `lines` indexes.
void makePublishDiagnostics(std::string& out, std::string_view uri, std::optional<std::int64_t> version,
                            std::span<const Diagnostic> diagnostics, const LineIndex& lines,
                            PositionEncoding encoding);

}  // namespace halvorn::lsp
