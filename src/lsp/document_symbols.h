// Document symbols: the procedure entries (name, number and entry address)
// and the end record, from what the document's last check kept, each that
// the loader refuses or reads after its stop marked so; the list stops at
// the checker's one cap, with one more symbol that counts the rest.
#pragma once

#include <vector>

#include "lsp/document_store.h"
#include "lsp/feature_messages.h"
#include "lsp/position_encoding.h"

namespace halvorn::lsp {

std::vector<DocumentSymbol> symbolsOf(const Document& document, PositionEncoding positions);

}  // namespace halvorn::lsp
