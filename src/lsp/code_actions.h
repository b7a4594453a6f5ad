// Code actions: on each record of the asked lines whose checksum does not
// match its fields, the quick fix that writes the one they give; and one
// action that does so for every record of the document, as one edit of the
// whole text. None on a line holding a character that the file's encoding
// cannot hold, and the quick fixes stop at the checker's one cap.
#pragma once

#include <vector>

#include "lsp/document_store.h"
#include "lsp/feature_messages.h"
#include "lsp/position_encoding.h"

namespace halvorn::lsp {

// The actions that `params` asks for on `document`.
std::vector<CodeAction> codeActionsOn(const Document& document, const CodeActionParams& params,
                                      PositionEncoding positions);

}  // namespace halvorn::lsp
