/*
 * Reads initialize's params from JSON into a typed value, and writes both that value and the
 * server's answer as JSON. Params or capabilities that are no object are refused with a reason,
 * while an encoding list that is missing or no array just leaves the names empty. The writers
 * append to the caller's JsonWriter in document order, so each begin needs its matching end.
 */
#include "lsp/lifecycle_messages.h"

#include "lsp/json_members.h"

namespace halvorn::lsp {

using Json = nlohmann::json;

std::string_view fromJson(Json* params, InitializeParams& value) {
  if (params == nullptr || !params->is_object()) return "initialize needs an object of params";
  const Json* capabilities = member(params, "capabilities");
  if (capabilities != nullptr && !capabilities->is_object()) return "\"capabilities\" must be an object";
  // Reset only once the shape is accepted: a refusal leaves `value` as it was, and a success keeps
  // nothing of an earlier read.
  value = {};
  const Json* offered = member(objectMember(capabilities, "general"), "positionEncodings");
  if (offered != nullptr && offered->is_array()) {
    for (const Json& name : *offered) {
      // ["utf-8", 7, "utf-16"] gives "utf-8" and "utf-16"; the odd entry does not refuse the whole
      // message.
      if (name.is_string()) value.positionEncodings.push_back(name.get<std::string>());
    }
  }
  if (const Json* options = member(params, "initializationOptions")) value.initializationOptions = settingsOf(*options);
  return {};
}

// The nesting is the one that fromJson reads, so the names come back in the same order.
void toJson(JsonWriter& json, const InitializeParams& value) {
  json.beginObject();
  json.key("capabilities");
  json.beginObject();
  json.key("general");
  json.beginObject();
  json.key("positionEncodings");
  json.beginArray();
  for (const std::string& name : value.positionEncodings) json.string(name);
  json.endArray();
  json.endObject();
  json.endObject();
  json.member("initializationOptions", value.initializationOptions);
  json.endObject();
}

void toJson(JsonWriter& json, const InitializeResult& value) {
  json.beginObject();
  json.key("capabilities");
  json.beginObject();
  json.stringMember("positionEncoding", encodingName(value.positionEncoding));
  // Full document sync: every change sends the whole text.
  json.key("textDocumentSync");
  json.beginObject();
  json.booleanMember("openClose", true);
  json.integerMember("change", 1);
  json.endObject();
  json.booleanMember("hoverProvider", true);
  json.key("codeActionProvider");
  json.beginObject();
  json.key("codeActionKinds");
  json.beginArray();
  json.string("quickfix");
  json.string("source.fixAll");
  json.endArray();
  json.endObject();
  json.booleanMember("documentSymbolProvider", true);
  json.endObject();
  json.key("serverInfo");
  json.beginObject();
  json.stringMember("name", "halvornobjcheck");
  json.stringMember("version", HALVORN_VERSION);
  json.endObject();
  json.endObject();
}

}  // namespace halvorn::lsp
