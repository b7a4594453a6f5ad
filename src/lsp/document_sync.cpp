// The documents the client opens, changes and closes, each checked and its
// diagnostics published on every change, and the settings that change the
// load address they are checked at.
#include <optional>
#include <string>

#include "lsp/diagnostics_message.h"
#include "lsp/json_members.h"
#include "lsp/language_server.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

std::string passedOver(std::string_view method, std::string_view why) {
  std::string text(method);
  text += ": ";
  text += why;
  text += "; passed over";
  return text;
}

}  // namespace

void LanguageServer::didOpen(const Json* params) {
  const Json* item = objectMember(params, "textDocument");
  const std::string* uri = stringMember(item, "uri");
  const std::string* text = stringMember(item, "text");
  if (uri == nullptr || text == nullptr) {
    return tellClient(logMessageMethod, passedOver("textDocument/didOpen", "no textDocument with a uri and a text"));
  }
  Document& document = documents_.open(*uri);
  document.text = taken(*text);
  document.version = integerMember(item, "version").value_or(0);
  publish(*uri, document);
}

void LanguageServer::didChange(const Json* params) {
  constexpr std::string_view methodName = "textDocument/didChange";
  const Json* item = objectMember(params, "textDocument");
  const std::string* uri = stringMember(item, "uri");
  const Json* changes = member(params, "contentChanges");
  if (uri == nullptr || changes == nullptr || !changes->is_array()) {
    return tellClient(logMessageMethod, passedOver(methodName, "no textDocument with a uri, or no contentChanges"));
  }
  Document* document = documents_.find(*uri);
  if (document == nullptr) return tellClient(logMessageMethod, passedOver(methodName, "a document that is not open"));
  // With full sync each change is the whole text; the last one counts.
  const std::string* text = nullptr;
  for (const Json& change : *changes) {
    text = stringMember(&change, "text");
    if (text == nullptr || member(&change, "range") != nullptr) {
      return tellClient(logMessageMethod, passedOver(methodName, "a change that is not the whole text"));
    }
  }
  if (text == nullptr) return;  // no change at all
  document->text = taken(*text);
  document->version = integerMember(item, "version").value_or(document->version);
  publish(*uri, *document);
}

std::string LanguageServer::taken(const std::string& text) {
  // Not const: a string of message_, which the handler does not read again.
  return std::move(const_cast<std::string&>(text));
}

void LanguageServer::didClose(const Json* params) {
  const std::string* uri = stringMember(objectMember(params, "textDocument"), "uri");
  if (uri == nullptr || !documents_.close(*uri)) {
    return tellClient(logMessageMethod, passedOver("textDocument/didClose", "no document open of that uri"));
  }
  // The editor forgets what was said of a closed document.
  makePublishDiagnostics(out_, *uri, std::nullopt, {}, LineIndex(), encoding_);
  writer_.write(out_);
}

void LanguageServer::didChangeConfiguration(const Json* params) {
  if (const Json* settings = member(params, "settings")) applySettings(*settings);
}

void LanguageServer::publish(std::string_view uri, Document& document) {
  checker_.check(document.text, loadAddress_, diagnostics_, document.records);
  document.lines.index(document.text);
  makePublishDiagnostics(out_, uri, document.version, diagnostics_, document.lines, encoding_);
  writer_.write(out_);
}

}  // namespace halvorn::lsp
