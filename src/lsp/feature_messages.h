// The requests on a document as types, and their answers: hover, code
// actions and document symbols. Each from-JSON reads the request's params
// (null where it has none) and gives why they do not fit, "" when they do.
// A request reads only what the server answers by: a hover covers a whole
// record, so of its position only the line; of a code action's range only
// its lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/json_writer.h"
#include "lsp/range_text.h"

namespace halvorn::lsp {

struct HoverParams {
  std::string uri;
  std::int32_t line = 0;  // from 0

  friend bool operator==(const HoverParams&, const HoverParams&) = default;
};

std::string_view fromJson(nlohmann::json* params, HoverParams& value);
void toJson(JsonWriter& json, const HoverParams& value);

struct Hover {
  std::string text;  // plain text
  Range range;
};

void toJson(JsonWriter& json, const Hover& value);

struct CodeActionParams {
  std::string uri;
  std::int32_t firstLine = 0;  // from 0
  std::int32_t lastLine = 0;
  // context.only: the kinds asked for, each that is no string left out;
  // none where the client names no list, and asks for every kind.
  std::optional<std::vector<std::string>> only;

  friend bool operator==(const CodeActionParams&, const CodeActionParams&) = default;
};

std::string_view fromJson(nlohmann::json* params, CodeActionParams& value);
void toJson(JsonWriter& json, const CodeActionParams& value);

inline constexpr std::string_view quickFixKind = "quickfix";
inline constexpr std::string_view fixAllKind = "source.fixAll";

// True when `params` asks for code actions of `kind`: it names no list, or
// names the kind or one it is under ("source" for "source.fixAll").
bool asksFor(const CodeActionParams& params, std::string_view kind);

// A code action of one edit of one document.
struct CodeAction {
  std::string title;
  std::string_view kind;  // quickFixKind or fixAllKind
  bool isPreferred = false;
  std::string_view uri;   // the document's, as the request named it
  Range range;
  std::string newText;
};

void toJson(JsonWriter& json, const CodeAction& value);

struct DocumentSymbolParams {
  std::string uri;

  friend bool operator==(const DocumentSymbolParams&, const DocumentSymbolParams&) = default;
};

std::string_view fromJson(nlohmann::json* params, DocumentSymbolParams& value);
void toJson(JsonWriter& json, const DocumentSymbolParams& value);

enum class SymbolKind : std::uint8_t { function = 12, null = 21, event = 24 };

// A symbol on one line: the line is both its range and its selection range.
struct DocumentSymbol {
  std::string name;
  std::optional<std::string> detail;
  SymbolKind kind = SymbolKind::null;
  Range range;
};

void toJson(JsonWriter& json, const DocumentSymbol& value);

}  // namespace halvorn::lsp
