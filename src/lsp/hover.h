// Hover: what the text report's --records says of the record on a line,
// with its checksums, from what the document's last check kept.
#pragma once

#include <cstdint>
#include <optional>

#include "lsp/document_store.h"
#include "lsp/feature_messages.h"
#include "lsp/position_encoding.h"

namespace halvorn::lsp {

// The hover of line `line` (from 1) of `document`; none where the line holds no record.
std::optional<Hover> hoverOn(const Document& document, std::int32_t line, PositionEncoding positions);

}  // namespace halvorn::lsp
