/*
 * Reads the params of hover, code action and document symbol requests into plain structs, and
 * writes those structs and the answers as JSON. Each reader checks what it needs before it fills
 * the struct, and returns an empty view on success or the reason for refusal. The writers stream
 * straight into a JsonWriter, so each object or array they begin must be ended in the same
 * function, in reverse order.
 */
#include "lsp/feature_messages.h"

#include <cstdint>

#include "lsp/json_members.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

// A line index the server can add one to.
std::optional<std::int32_t> lineIndex(const std::optional<std::int64_t>& line) {
  // Turns away INT32_MAX itself, so that adding one cannot overflow: 2147483646 is the last index
  // taken.
  if (!line || *line < 0 || *line > INT32_MAX - 1) return std::nullopt;
  return static_cast<std::int32_t>(*line);
}

// Points at the string inside `params`, so readers copy it into their struct; null means the
// request named no document.
const std::string* requestedUri(const Json* params) { return stringMember(objectMember(params, "textDocument"), "uri"); }

constexpr std::string_view noUri = "the request needs a textDocument with a uri";

void textDocument(JsonWriter& json, std::string_view uri) {
  json.key("textDocument");
  json.beginObject();
  json.stringMember("uri", uri);
  json.endObject();
}

// The character is written as 0 because the params structs keep lines only.
void position(JsonWriter& json, std::string_view name, std::int32_t line) {
  json.member(name, Position{line, 0});
}

}  // namespace

std::string_view fromJson(Json* params, HoverParams& value) {
  const std::string* uri = requestedUri(params);
  if (uri == nullptr) return noUri;
  const std::optional<std::int32_t> line = lineIndex(integerMember(objectMember(params, "position"), "line"));
  if (!line) return "hover needs a position with a line";
  value.uri = *uri;
  value.line = *line;
  return {};
}

void toJson(JsonWriter& json, const HoverParams& value) {
  json.beginObject();
  textDocument(json, value.uri);
  position(json, "position", value.line);
  json.endObject();
}

void toJson(JsonWriter& json, const Hover& value) {
  json.beginObject();
  json.key("contents");
  json.beginObject();
  json.stringMember("kind", "plaintext");
  json.stringMember("value", value.text);
  json.endObject();
  json.member("range", value.range);
  json.endObject();
}

std::string_view fromJson(Json* params, CodeActionParams& value) {
  const std::string* uri = requestedUri(params);
  if (uri == nullptr) return noUri;
  const Json* range = objectMember(params, "range");
  const std::optional<std::int32_t> first = lineIndex(integerMember(objectMember(range, "start"), "line"));
  const std::optional<std::int32_t> last = lineIndex(integerMember(objectMember(range, "end"), "line"));
  // The end may equal the start, which asks for one line; an end before the start is refused here,
  // so later code can rely on the order.
  if (!first || !last || *last < *first) return "codeAction needs a range of lines";
  value.uri = *uri;
  value.firstLine = *first;
  value.lastLine = *last;
  // Clears a list left from an earlier use of `value`, which would otherwise narrow this request.
  value.only.reset();
  const Json* only = member(objectMember(params, "context"), "only");
  if (only != nullptr && only->is_array()) {
    // Set before the loop, so that an empty array stays an empty list, for which asksFor refuses
    // every kind, unlike an absent list, which admits all.
    value.only.emplace();
    for (const Json& kind : *only) {
      if (kind.is_string()) value.only->push_back(kind.get<std::string>());
    }
  }
  return {};
}

void toJson(JsonWriter& json, const CodeActionParams& value) {
  json.beginObject();
  textDocument(json, value.uri);
  json.key("range");
  json.beginObject();
  position(json, "start", value.firstLine);
  position(json, "end", value.lastLine);
  json.endObject();
  json.key("context");
  json.beginObject();
  // The protocol requires this member in the context; the struct keeps no diagnostics, so it is
  // empty.
  json.key("diagnostics");
  json.beginArray();
  json.endArray();
  if (value.only) {
    json.key("only");
    json.beginArray();
    for (const std::string& kind : *value.only) json.string(kind);
    json.endArray();
  }
  json.endObject();
  json.endObject();
}

bool asksFor(const CodeActionParams& params, std::string_view kind) {
  if (!params.only) return true;
  for (const std::string& prefix : *params.only) {
    // "source" covers "source.fixAll" because a dot stands at index 6; "sour" does not, as index 4
    // holds 'c'. The size test keeps that index inside `kind`.
    if (kind == prefix || (kind.starts_with(prefix) && kind.size() > prefix.size() && kind[prefix.size()] == '.')) {
      return true;
    }
  }
  return false;
}

void toJson(JsonWriter& json, const CodeAction& value) {
  json.beginObject();
  json.stringMember("title", value.title);
  json.stringMember("kind", value.kind);
  if (value.isPreferred) json.booleanMember("isPreferred", true);
  json.key("edit");
  json.beginObject();
  json.key("changes");
  json.beginObject();
  // The protocol's `changes` maps each URI to an array of edits; here one URI holds one edit.
  json.key(value.uri);
  json.beginArray();
  json.beginObject();
  json.member("range", value.range);
  json.stringMember("newText", value.newText);
  json.endObject();
  json.endArray();
  json.endObject();
  json.endObject();
  json.endObject();
}

std::string_view fromJson(Json* params, DocumentSymbolParams& value) {
  const std::string* uri = requestedUri(params);
  if (uri == nullptr) return noUri;
  value.uri = *uri;
  return {};
}

void toJson(JsonWriter& json, const DocumentSymbolParams& value) {
  json.beginObject();
  textDocument(json, value.uri);
  json.endObject();
}

void toJson(JsonWriter& json, const DocumentSymbol& value) {
  json.beginObject();
  json.stringMember("name", value.name);
  if (value.detail) json.stringMember("detail", *value.detail);
  json.integerMember("kind", static_cast<std::int64_t>(value.kind));
  json.member("range", value.range);
  // The protocol wants the selection range inside the full range, which the same range satisfies.
  json.member("selectionRange", value.range);
  json.endObject();
}

}  // namespace halvorn::lsp
