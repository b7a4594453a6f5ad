#include "lsp/language_server.h"

#include <algorithm>

#include "checker/json_text.h"
#include "checker/message_text.h"
#include "lsp/bounded_json.h"
#include "lsp/json_members.h"
#include "lsp/outgoing_message.h"
#include "lsp/settings.h"
#include "state/loader_state.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

constexpr int WARNINGTYPE = 2;  // window/logMessage and window/showMessage: a warning
// The most an answer's buffer keeps from one message to the next.
constexpr std::size_t KEPTCAPACITY = std::size_t{1} << 20;

// UTF-8 where the client offers it: the checker's columns are its bytes.
PositionEncoding agreedEncoding(const Json* capabilities) {
  const Json* offered = member(objectMember(capabilities, "general"), "positionEncodings");
  if (offered == nullptr || !offered->is_array()) return PositionEncoding::UTF16;
  const bool utf8 = std::any_of(offered->begin(), offered->end(),
                                [](const Json& name) { return name.is_string() && name.get_ref<const std::string&>() == "utf-8"; });
  return utf8 ? PositionEncoding::UTF8 : PositionEncoding::UTF16;
}

}  // namespace

LanguageServer::LanguageServer(MessageWriter& writer, DocumentChecker& checker, std::int32_t loadAddress)
    : writer_(writer), checker_(checker), startAddress_(loadAddress), loadAddress_(loadAddress) {}

void LanguageServer::receive(std::string_view body) {
  switch (parseBounded(body, message_)) {
    case Parsed::NOTJSON: return fail("null", ErrorCode::PARSEERROR, "the message is not JSON");
    case Parsed::TOOLARGE:
      return fail("null", ErrorCode::INVALIDREQUEST, "the message nests too deep or holds too many values");
    case Parsed::JSON: break;
  }
  const IncomingMessage incoming = classify(message_);
  switch (incoming.kind) {
    case MessageKind::INVALID: fail(incoming.id, ErrorCode::INVALIDREQUEST, incoming.fault); break;
    case MessageKind::RESPONSE: break;
    case MessageKind::REQUEST: request(incoming); break;
    case MessageKind::NOTIFICATION: notification(incoming); break;
  }
  // A document's text in the message, or a whole one in the answer, is not
  // held until the next message.
  message_ = nullptr;
  if (out_.capacity() > KEPTCAPACITY) std::string().swap(out_);
}

void LanguageServer::receiveBroken(Frame frame) {
  // Whether it was a request, and its id, are lost with its frame.
  switch (frame) {
    case Frame::NOLENGTH: return fail("null", ErrorCode::PARSEERROR, "a message without a Content-Length header");
    case Frame::BADLENGTH:
      return fail("null", ErrorCode::PARSEERROR, "a Content-Length that is not one decimal number of bytes");
    case Frame::BADHEADER:
      return fail("null", ErrorCode::PARSEERROR, "a header line without a colon, or longer than 4096 bytes");
    case Frame::TOOLONG:
      return fail("null", ErrorCode::INVALIDREQUEST, "a message longer than 64 MiB, passed over unread");
    case Frame::MESSAGE:
    case Frame::END:
    case Frame::CUTSHORT:
    case Frame::READFAILED: return;  // nothing follows to be answered
  }
}

void LanguageServer::request(const IncomingMessage& message) {
  if (message.method == "initialize") return initialize(message);
  if (phase_ == Phase::STARTING) {
    return fail(message.id, ErrorCode::SERVERNOTINITIALIZED, "the server is not initialized: initialize comes first");
  }
  if (phase_ == Phase::SHUTDOWN) return fail(message.id, ErrorCode::INVALIDREQUEST, "the server is shut down");
  if (message.method == "shutdown") {
    phase_ = Phase::SHUTDOWN;
    return answer(message.id, "null");
  }
  if (message.method == "textDocument/hover") return hover(message);
  if (message.method == "textDocument/codeAction") return codeAction(message);
  if (message.method == "textDocument/documentSymbol") return documentSymbol(message);
  std::string why = "no method ";
  checker::appendQuoted(why, message.method);
  fail(message.id, ErrorCode::METHODNOTFOUND, why);
}

void LanguageServer::notification(const IncomingMessage& message) {
  if (message.method == "exit") {
    exited_ = true;
    return;
  }
  // Before initialize and after shutdown only exit counts.
  if (phase_ != Phase::RUNNING) return;
  if (message.method == "textDocument/didOpen") return didOpen(message.params);
  if (message.method == "textDocument/didChange") return didChange(message.params);
  if (message.method == "textDocument/didClose") return didClose(message.params);
  if (message.method == "workspace/didChangeConfiguration") return didChangeConfiguration(message.params);
  // initialized, $/cancelRequest, $/setTrace and every unknown one: nothing to do.
}

void LanguageServer::initialize(const IncomingMessage& message) {
  if (phase_ != Phase::STARTING) return fail(message.id, ErrorCode::INVALIDREQUEST, "initialize came before");
  const Json* params = message.params;
  if (params == nullptr || !params->is_object()) {
    return fail(message.id, ErrorCode::INVALIDPARAMS, "initialize needs an object of params");
  }
  const Json* capabilities = member(params, "capabilities");
  if (capabilities != nullptr && !capabilities->is_object()) {
    return fail(message.id, ErrorCode::INVALIDPARAMS, "\"capabilities\" must be an object");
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
  phase_ = Phase::RUNNING;
  answer(message.id, result);
}

void LanguageServer::applySettings(const Json& settings) {
  const LoadAddressSetting setting = readLoadAddress(settings, startAddress_);
  if (setting.state == LoadAddressSetting::State::BAD) {
    std::string why = "halvorn.loadAddress must be an address from 0 to 65535, a number or in the loader's syntax; "
                      "the documents stay checked at ";
    checker::appendAddress(why, loadAddress_);
    return tellClient(SHOWMESSAGE, why);
  }
  if (setting.state != LoadAddressSetting::State::SET || setting.value == loadAddress_) return;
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
  out_ += std::to_string(WARNINGTYPE);
  out_ += ",\"message\":";
  checker::appendJsonText(out_, why);
  out_ += '}';
  endNotification(out_);
  writer_.write(out_);
}

}  // namespace halvorn::lsp
