#include "lsp/language_server.h"

#include <algorithm>

#include "checker/json_text.h"
#include "checker/message_text.h"
#include "lsp/bounded_json.h"
#include "lsp/json_members.h"
#include "lsp/outgoing_message.h"
#include "lsp/settings.h"
#include "format/loader_limits.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

constexpr int warningType = 2;  // window/logMessage and window/showMessage: a warning
// The most an answer's buffer keeps from one message to the next.
constexpr std::size_t keptCapacity = std::size_t{1} << 20;

// UTF-8 where the client offers it: the checker's columns are its bytes.
PositionEncoding agreedEncoding(const Json* capabilities) {
  const Json* offered = member(objectMember(capabilities, "general"), "positionEncodings");
  if (offered == nullptr || !offered->is_array()) return PositionEncoding::utf16;
  const bool utf8 = std::any_of(offered->begin(), offered->end(),
                                [](const Json& name) { return name.is_string() && name.get_ref<const std::string&>() == "utf-8"; });
  return utf8 ? PositionEncoding::utf8 : PositionEncoding::utf16;
}

}  // namespace

LanguageServer::LanguageServer(MessageWriter& writer, DocumentChecker& checker, std::int32_t loadAddress)
    : writer_(writer), checker_(checker), startAddress_(loadAddress), loadAddress_(loadAddress) {}

void LanguageServer::receive(std::string_view body) {
  switch (parseBounded(body, message_)) {
    case Parsed::notJson: return fail("null", ErrorCode::parseError, "the message is not JSON");
    case Parsed::tooLarge:
      return fail("null", ErrorCode::invalidRequest, "the message nests too deep or holds too many values");
    case Parsed::json: break;
  }
  const IncomingMessage incoming = classify(message_);
  switch (incoming.kind) {
    case MessageKind::invalid: fail(incoming.id, ErrorCode::invalidRequest, incoming.fault); break;
    case MessageKind::response: break;
    case MessageKind::request: request(incoming); break;
    case MessageKind::notification: notification(incoming); break;
  }
  // A document's text in the message, or a whole one in the answer, is not
  // held until the next message.
  message_ = nullptr;
  if (out_.capacity() > keptCapacity) std::string().swap(out_);
}

void LanguageServer::receiveBroken(Frame frame) {
  // Whether it was a request, and its id, are lost with its frame.
  switch (frame) {
    case Frame::noLength: return fail("null", ErrorCode::parseError, "a message without a Content-Length header");
    case Frame::badLength:
      return fail("null", ErrorCode::parseError, "a Content-Length that is not one decimal number of bytes");
    case Frame::badHeader:
      return fail("null", ErrorCode::parseError, "a header line without a colon, or longer than 4096 bytes");
    case Frame::tooLong:
      return fail("null", ErrorCode::invalidRequest, "a message longer than 64 MiB, passed over unread");
    case Frame::message:
    case Frame::end:
    case Frame::cutShort:
    case Frame::readFailed: return;  // nothing follows to be answered
  }
}

void LanguageServer::request(const IncomingMessage& message) {
  if (message.method == "initialize") return initialize(message);
  if (phase_ == Phase::starting) {
    return fail(message.id, ErrorCode::serverNotInitialized, "the server is not initialized: initialize comes first");
  }
  if (phase_ == Phase::shutdown) return fail(message.id, ErrorCode::invalidRequest, "the server is shut down");
  if (message.method == "shutdown") {
    phase_ = Phase::shutdown;
    return answer(message.id, "null");
  }
  if (message.method == "textDocument/hover") return hover(message);
  if (message.method == "textDocument/codeAction") return codeAction(message);
  if (message.method == "textDocument/documentSymbol") return documentSymbol(message);
  std::string why = "no method ";
  checker::appendQuoted(why, message.method);
  fail(message.id, ErrorCode::methodNotFound, why);
}

void LanguageServer::notification(const IncomingMessage& message) {
  if (message.method == "exit") {
    exited_ = true;
    return;
  }
  // Before initialize and after shutdown only exit counts.
  if (phase_ != Phase::running) return;
  if (message.method == "textDocument/didOpen") return didOpen(message.params);
  if (message.method == "textDocument/didChange") return didChange(message.params);
  if (message.method == "textDocument/didClose") return didClose(message.params);
  if (message.method == "workspace/didChangeConfiguration") return didChangeConfiguration(message.params);
  // initialized, $/cancelRequest, $/setTrace and every unknown one: nothing to do.
}

void LanguageServer::initialize(const IncomingMessage& message) {
  if (phase_ != Phase::starting) return fail(message.id, ErrorCode::invalidRequest, "initialize came before");
  const Json* params = message.params;
  if (params == nullptr || !params->is_object()) {
    return fail(message.id, ErrorCode::invalidParams, "initialize needs an object of params");
  }
  const Json* capabilities = member(params, "capabilities");
  if (capabilities != nullptr && !capabilities->is_object()) {
    return fail(message.id, ErrorCode::invalidParams, "\"capabilities\" must be an object");
  }
  encoding_ = agreedEncoding(capabilities);
  if (const Json* options = member(params, "initializationOptions")) applySettings(*options);
  std::string result = "{\"capabilities\":{\"positionEncoding\":";
  checker::appendJsonText(result, encodingName(encoding_));
  // Full document sync: every change sends the whole text.
  result += ",\"textDocumentSync\":{\"openClose\":true,\"change\":1},\"hoverProvider\":true,"
            "\"codeActionProvider\":{\"codeActionKinds\":[\"quickfix\",\"source.fixAll\"]},"
            "\"documentSymbolProvider\":true},\"serverInfo\":{\"name\":\"halvornobjcheck\",\"version\":";
  checker::appendJsonText(result, HALVORN_VERSION);
  result += "}}";
  phase_ = Phase::running;
  answer(message.id, result);
}

void LanguageServer::applySettings(const Json& settings) {
  const LoadAddressSetting setting = readLoadAddress(settings, startAddress_);
  if (setting.state == LoadAddressSetting::State::bad) {
    std::string why = "halvorn.loadAddress must be an address from 0 to 65535, a number or in the loader's syntax; "
                      "the documents stay checked at ";
    checker::appendAddress(why, loadAddress_);
    return tellClient(showMessageMethod, why);
  }
  if (setting.state != LoadAddressSetting::State::set || setting.value == loadAddress_) return;
  loadAddress_ = setting.value;
  // Documents are open only once initialize was answered.
  for (auto& [uri, document] : documents_.all()) publish(uri, document);
}

void LanguageServer::answer(std::string_view id, std::string_view result) {
  makeResult(out_, id, result);
  writer_.write(out_);
}

void LanguageServer::fail(std::string_view id, ErrorCode code, std::string_view why) {
  makeError(out_, id, code, why);
  writer_.write(out_);
}

void LanguageServer::tellClient(std::string_view method, std::string_view why) {
  beginNotification(out_, method);
  out_ += "{\"type\":";
  out_ += std::to_string(warningType);
  out_ += ",\"message\":";
  checker::appendJsonText(out_, why);
  out_ += '}';
  endNotification(out_);
  writer_.write(out_);
}

}  // namespace halvorn::lsp
