/*
 * Reads the params of four notifications from parsed JSON and writes them back in the same shape.
 * A lookup gives a pointer that is handed to the next lookup untested, so one null test after the
 * chain covers every step. Value is filled only after that test, and so keeps its old contents
 * when a reason is returned.
 */
#include "lsp/document_messages.h"

#include <utility>

#include "lsp/json_members.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

// Leaves the textDocument object open, so that the opening message can add its text to it. Each
// caller has to end this object itself, before it ends the params.
void textDocument(JsonWriter& json, std::string_view uri, const std::optional<std::int64_t>& version) {
  json.key("textDocument");
  json.beginObject();
  json.stringMember("uri", uri);
  if (version) json.integerMember("version", *version);
}

}  // namespace

std::string_view fromJson(Json* params, DidOpenParams& value) {
  Json* item = objectMember(params, "textDocument");
  const std::string* uri = stringMember(item, "uri");
  std::string* text = stringMember(item, "text");
  if (uri == nullptr || text == nullptr) return "no textDocument with a uri and a text";
  value.uri = *uri;
  value.version = integerMember(item, "version").value_or(0);
  value.text = std::move(*text);
  return {};
}

void toJson(JsonWriter& json, const DidOpenParams& value) {
  json.beginObject();
  textDocument(json, value.uri, value.version);
  json.stringMember("text", value.text);
  json.endObject();
  json.endObject();
}

std::string_view fromJson(Json* params, DidChangeParams& value) {
  const Json* item = objectMember(params, "textDocument");
  const std::string* uri = stringMember(item, "uri");
  Json* changes = member(params, "contentChanges");
  if (uri == nullptr || changes == nullptr || !changes->is_array()) {
    return "no textDocument with a uri, or no contentChanges";
  }
  // With full sync each change is the whole text; the last one counts.
  std::string* text = nullptr;
  // Every change is tested, not just the last: a single one with a range refuses the whole
  // message, as its text would be only a part of the document. After the loop text points at the
  // last change's string.
  for (Json& change : *changes) {
    text = stringMember(&change, "text");
    if (text == nullptr || member(&change, "range") != nullptr) return "a change that is not the whole text";
  }
  value.uri = *uri;
  value.version = integerMember(item, "version");
  // Drops a text left from an earlier use of value, so that an empty change list does not look
  // like a change.
  value.text.reset();
  if (text != nullptr) value.text = std::move(*text);
  return {};
}

void toJson(JsonWriter& json, const DidChangeParams& value) {
  json.beginObject();
  textDocument(json, value.uri, value.version);
  json.endObject();
  json.key("contentChanges");
  json.beginArray();
  // No text gives an empty array, which fromJson reads back as no text.
  if (value.text) {
    json.beginObject();
    json.stringMember("text", *value.text);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

std::string_view fromJson(Json* params, DidCloseParams& value) {
  const std::string* uri = stringMember(objectMember(params, "textDocument"), "uri");
  if (uri == nullptr) return "no document open of that uri";
  value.uri = *uri;
  return {};
}

void toJson(JsonWriter& json, const DidCloseParams& value) {
  json.beginObject();
  textDocument(json, value.uri, std::nullopt);
  json.endObject();
  json.endObject();
}

std::string_view fromJson(Json* params, DidChangeConfigurationParams& value) {
  const Json* settings = member(params, "settings");
  // Missing settings count as the defaults, so this reading never gives a reason.
  value.settings = settings == nullptr ? Settings{} : settingsOf(*settings);
  return {};
}

void toJson(JsonWriter& json, const DidChangeConfigurationParams& value) {
  json.beginObject();
  json.member("settings", value.settings);
  json.endObject();
}

}  // namespace halvorn::lsp
