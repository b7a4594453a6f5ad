/*
 * Carries each message from the client through parsing, classifying and a table of methods to a
 * typed handler, and writes what comes of it. The phase goes from starting to running to shutdown
 * and decides which methods are taken. Opening or changing a document, or changing the settings,
 * checks the text again and publishes its diagnostics; hover, code actions and symbols then read
 * what that check left in the document. Outgoing messages are built one at a time in the shared
 * buffer out_.
 */
#include "lsp/language_server.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "checker/message_text.h"
#include "lsp/bounded_json.h"
#include "lsp/code_actions.h"
#include "lsp/document_symbols.h"
#include "lsp/hover.h"
#include "lsp/window_messages.h"

namespace halvorn::lsp {

namespace {

// The most an answer's buffer keeps from one message to the next.
constexpr std::size_t keptCapacity = std::size_t{1} << 20;

// The params and result of a handler, from its type.
template <class Handler>
struct HandlerTypes;
// Requests take their params const; notifications, matched below, take them mutable, so that a
// handler can move a document's text out instead of copying it.
template <class Server, class Result, class Params>
struct HandlerTypes<Result (Server::*)(const Params&)> {
  using ParamsType = Params;
};
template <class Server, class Params>
struct HandlerTypes<std::string_view (Server::*)(Params&)> {
  using ParamsType = Params;
};

// For example "textDocument/didClose: no document open of that uri; passed over".
std::string passedOver(std::string_view method, std::string_view why) {
  std::string text(method);
  text += ": ";
  text += why;
  text += "; passed over";
  return text;
}

// UTF-8 where the client offers it: the checker's columns are its bytes.
PositionEncoding agreedEncoding(const std::vector<std::string>& offered) {
  // UTF-16 is the protocol's default, so a client that offers nothing gets it.
  const bool utf8 = std::find(offered.begin(), offered.end(), "utf-8") != offered.end();
  return utf8 ? PositionEncoding::utf8 : PositionEncoding::utf16;
}

}  // namespace

// Wraps a typed handler as a table entry. The handler is a template argument, so the lambda
// captures nothing. Params that do not fit are answered InvalidParams before the handler runs, so
// handlers see only params that were read in full.
template <auto handler>
constexpr LanguageServer::Method LanguageServer::request(std::string_view name, Taken taken) {
  return {name, MessageKind::request, taken, [](LanguageServer& server, IncomingMessage& message) {
            typename HandlerTypes<decltype(handler)>::ParamsType params;
            const std::string_view fault = fromJson(message.params, params);
            if (!fault.empty()) return server.fail(message.id, ErrorCode::invalidParams, fault);
            server.answer(message.id, (server.*handler)(params));
          }};
}

// A notification has no answer, so a fault goes to the client's log instead, whether it lies in
// the params or is returned by the handler. An empty string means no fault; the handler is not
// called when the params already have one.
template <auto handler>
constexpr LanguageServer::Method LanguageServer::notification(std::string_view name, Taken taken) {
  return {name, MessageKind::notification, taken, [](LanguageServer& server, IncomingMessage& message) {
            typename HandlerTypes<decltype(handler)>::ParamsType params;
            std::string_view fault = fromJson(message.params, params);
            if (fault.empty()) fault = (server.*handler)(params);
            if (!fault.empty()) server.tellClient(logMessageMethod, passedOver(message.method, fault));
          }};
}

// Every method the server takes. A request of any other name is answered
// MethodNotFound; any other notification (initialized, $/cancelRequest,
// $/setTrace, ...) has nothing to do.
const std::array<LanguageServer::Method, 10> LanguageServer::methods_ = {{
    request<&LanguageServer::initialize>("initialize", Taken::whileStarting),
    request<&LanguageServer::shutdown>("shutdown"),
    request<&LanguageServer::hover>("textDocument/hover"),
    request<&LanguageServer::codeAction>("textDocument/codeAction"),
    request<&LanguageServer::documentSymbol>("textDocument/documentSymbol"),
    notification<&LanguageServer::exit>("exit", Taken::always),
    notification<&LanguageServer::didOpen>("textDocument/didOpen"),
    notification<&LanguageServer::didChange>("textDocument/didChange"),
    notification<&LanguageServer::didClose>("textDocument/didClose"),
    notification<&LanguageServer::didChangeConfiguration>("workspace/didChangeConfiguration"),
}};

// The address is kept twice: loadAddress_ follows the settings, while startAddress_ stays, to be
// returned to when the settings stop naming one.
LanguageServer::LanguageServer(MessageWriter& writer, DocumentChecker& checker, std::int32_t loadAddress)
    : writer_(writer), checker_(checker), startAddress_(loadAddress), loadAddress_(loadAddress) {}

// Parses into the member message_ because the classified message holds views and a params pointer
// into it; it may be cleared only after dispatch is done. A body that cannot be parsed is answered
// with a null id, as none could be read.
void LanguageServer::receive(std::string_view body) {
  const RequestId none;
  switch (parseBounded(body, message_)) {
    case Parsed::notJson: return fail(none, ErrorCode::parseError, "the message is not JSON");
    case Parsed::tooLarge:
      return fail(none, ErrorCode::invalidRequest, "the message nests too deep or holds too many values");
    case Parsed::json: break;
  }
  IncomingMessage incoming = classify(message_);
  switch (incoming.kind) {
    case MessageKind::invalid: fail(incoming.id, ErrorCode::invalidRequest, incoming.fault); break;
    case MessageKind::response: break;
    case MessageKind::request:
    case MessageKind::notification: dispatch(incoming); break;
  }
  // A document's text in the message, or a whole one in the answer, is not
  // held until the next message.
  message_ = nullptr;
  // Swapping with an empty string gives the memory back, which clear() need not do. Buffers of up
  // to 1 MiB are kept for reuse.
  if (out_.capacity() > keptCapacity) std::string().swap(out_);
}

// Answers a frame whose body never arrived whole, with a null id. The last four cases write
// nothing.
void LanguageServer::receiveBroken(Frame frame) {
  // Whether it was a request, and its id, are lost with its frame.
  const RequestId none;
  switch (frame) {
    case Frame::noLength: return fail(none, ErrorCode::parseError, "a message without a Content-Length header");
    case Frame::badLength:
      return fail(none, ErrorCode::parseError, "a Content-Length that is not one decimal number of bytes");
    case Frame::badHeader:
      return fail(none, ErrorCode::parseError, "a header line without a colon, or longer than 4096 bytes");
    case Frame::tooLong:
      return fail(none, ErrorCode::invalidRequest, "a message longer than 64 MiB, passed over unread");
    case Frame::message:
    case Frame::end:
    case Frame::cutShort:
    case Frame::readFailed: return;  // nothing follows to be answered
  }
}

// The kind must match as well as the name: a hover sent without an id is an unknown notification
// and is dropped, and an exit sent with an id finds no method.
void LanguageServer::dispatch(IncomingMessage& message) {
  const auto found = std::find_if(methods_.begin(), methods_.end(), [&message](const Method& method) {
    return method.kind == message.kind && method.name == message.method;
  });
  const Method* method = found == methods_.end() ? nullptr : &*found;
  // An unknown method counts as one for the running phase, so before initialize it is answered
  // ServerNotInitialized, and MethodNotFound only while running.
  const Taken taken = method == nullptr ? Taken::whileRunning : method->taken;
  if (message.kind == MessageKind::notification) {
    // Before initialize and after shutdown only exit counts.
    if (method == nullptr || (taken == Taken::whileRunning && phase_ != Phase::running) ||
        (taken == Taken::whileStarting && phase_ != Phase::starting)) {
      return;
    }
    return method->take(*this, message);
  }
  // Reached by a second initialize, even after shutdown, since the phase never goes back to
  // starting.
  if (taken == Taken::whileStarting && phase_ != Phase::starting) {
    std::string why(message.method);
    why += " came before";
    return fail(message.id, ErrorCode::invalidRequest, why);
  }
  if (taken == Taken::whileRunning && phase_ == Phase::starting) {
    return fail(message.id, ErrorCode::serverNotInitialized, "the server is not initialized: initialize comes first");
  }
  if (taken == Taken::whileRunning && phase_ == Phase::shutdown) {
    return fail(message.id, ErrorCode::invalidRequest, "the server is shut down");
  }
  if (method == nullptr) {
    std::string why = "no method ";
    checker::appendQuoted(why, message.method);
    return fail(message.id, ErrorCode::methodNotFound, why);
  }
  // The method is known and its phase is right, so the handler needs no check of either.
  method->take(*this, message);
}

template <class Result>
void LanguageServer::answer(const RequestId& id, const Result& result) {
  makeResult(out_, id, result);
  writer_.write(out_);
}

// For handlers that can answer with an error. Being the more specialized overload, it is chosen
// for a variant; the result inside then goes to the plain one above.
template <class Result>
void LanguageServer::answer(const RequestId& id, const std::variant<Result, ResponseError>& result) {
  if (const ResponseError* error = std::get_if<ResponseError>(&result)) {
    makeError(out_, id, *error);
    writer_.write(out_);
  } else {
    answer(id, std::get<Result>(result));
  }
}

void LanguageServer::fail(const RequestId& id, ErrorCode code, std::string_view why) {
  makeError(out_, id, {code, std::string(why)});
  writer_.write(out_);
}

template <class Params>
void LanguageServer::notify(std::string_view method, const Params& params) {
  makeNotification(out_, method, params);
  writer_.write(out_);
}

void LanguageServer::tellClient(std::string_view method, std::string why) { notify(method, MessageParams{std::move(why)}); }

// The settings are applied before the answer is written, so a complaint about them reaches the
// client ahead of it. The encoding is agreed first, since every range sent later is counted in it.
std::variant<InitializeResult, ResponseError> LanguageServer::initialize(const InitializeParams& params) {
  positions_ = agreedEncoding(params.positionEncodings);
  applySettings(params.initializationOptions);
  phase_ = Phase::running;
  return InitializeResult{positions_};
}

// Only changes the phase: from here on requests are refused and notifications other than exit are
// dropped.
std::nullptr_t LanguageServer::shutdown(const NoParams&) {
  phase_ = Phase::shutdown;
  return nullptr;
}

// Leaves phase_ alone, so it can still be told whether shutdown came before.
std::string_view LanguageServer::exit(NoParams&) {
  exited_ = true;
  return {};
}

// Takes new settings and checks the open documents again if they changed anything. An absent
// section changes nothing, but an object that names no setting puts both back to their defaults.
// With a start address of 0 and 4096 in use, a section that names only the encoding moves the
// address back to 0.
void LanguageServer::applySettings(const Settings& settings) {
  // The old values are put into words before anything changes, since the complaints below tell the
  // user what stays in force.
  std::string address;
  checker::appendAddress(address, loadAddress_);
  const std::string_view encodingName = fileEncodingName(fileEncoding_);
  switch (settings.section) {
    case Settings::Section::absent: return;
    case Settings::Section::bad:
      return tellClient(showMessageMethod, "the halvorn settings must be an object, such as "
                                           "{\"loadAddress\": 4096, \"encoding\": \"latin-1\"}; the documents stay "
                                           "checked at " + address + " as " + std::string(encodingName));
    case Settings::Section::object: break;
  }
  // Both settings are worked out in copies, so a bad one does not hold up the other, and the
  // documents are checked again once, not once for each.
  std::int32_t loadAddress = loadAddress_;
  FileEncoding encoding = fileEncoding_;
  // A setting the section names not is its default; a bad one stays as it was.
  switch (settings.loadAddress.state) {
    case SettingState::unnamed: loadAddress = startAddress_; break;
    case SettingState::given: loadAddress = settings.loadAddress.value; break;
    case SettingState::bad:
      tellClient(showMessageMethod, "halvorn.loadAddress must be an address from 0 to 65535, a number or in the "
                                    "loader's syntax; the documents stay checked at " + address);
      break;
  }
  switch (settings.encoding.state) {
    case SettingState::unnamed: encoding = FileEncoding::utf8; break;
    case SettingState::given: encoding = settings.encoding.value; break;
    case SettingState::bad:
      tellClient(showMessageMethod, "halvorn.encoding must be \"utf-8\", \"latin-1\" or a Windows code page from "
                                    "\"windows-1250\" to \"windows-1258\"; the documents stay checked as " +
                                        std::string(encodingName));
      break;
  }
  // Unchanged settings end here, which spares checking every open document again.
  if (loadAddress == loadAddress_ && encoding == fileEncoding_) return;
  loadAddress_ = loadAddress;
  fileEncoding_ = encoding;
  // Documents are open only once initialize was answered.
  for (auto& [uri, document] : documents_.all()) publish(uri, document);
}

std::string_view LanguageServer::didOpen(DidOpenParams& params) {
  Document& document = documents_.open(params.uri);
  // The text is moved, as it may be large; the uri must stay whole for publish.
  document.text = std::move(params.text);
  document.version = params.version;
  publish(params.uri, document);
  return {};
}

// The new text replaces the old one entirely. The faults returned here and by didClose end up in
// the client's log.
std::string_view LanguageServer::didChange(DidChangeParams& params) {
  Document* document = documents_.find(params.uri);
  if (document == nullptr) return "a document that is not open";
  if (!params.text) return {};  // no change at all
  document->text = std::move(*params.text);
  // A change without a version keeps the last one known.
  document->version = params.version.value_or(document->version);
  publish(params.uri, *document);
  return {};
}

std::string_view LanguageServer::didClose(DidCloseParams& params) {
  if (!documents_.close(params.uri)) return "no document open of that uri";
  // The editor forgets what was said of a closed document.
  const LineIndex none;
  // An empty list clears the diagnostics in the editor. The params point at the empty index, so it
  // must live until notify returns.
  notify(publishDiagnosticsMethod, PublishDiagnosticsParams{params.uri, std::nullopt, {}, &none, positions_});
  return {};
}

std::string_view LanguageServer::didChangeConfiguration(DidChangeConfigurationParams& params) {
  applySettings(params.settings);
  return {};
}

// Brings all that is kept about a document into step with its text, then sends the diagnostics. It
// must run after each change of text, address or encoding; otherwise later requests would read
// records and lines of the old text.
void LanguageServer::publish(std::string_view uri, Document& document) {
  document.encoding = fileEncoding_;
  if (document.encoding == FileEncoding::utf8) {
    // UTF-8 text needs no second copy, so the one left from another encoding is freed, along with
    // its list of unheld characters.
    std::string().swap(document.bytes);
    document.unheld.clear();
  } else {
    encodeText(document.text, document.encoding, document.bytes, document.unheld);
  }
  checker_.check(document.checkedBytes(), loadAddress_, document.unheld, diagnostics_, document.records);
  // Lines are indexed on the client's text, not on the encoded bytes, because ranges are sent in
  // the client's columns. This has to come before notify, which uses the index.
  document.lines.index(document.text);
  document.countMendable();
  // diagnostics_ is shared by all documents, so it is sent before another check can refill it.
  notify(publishDiagnosticsMethod, PublishDiagnosticsParams{uri, document.version, diagnostics_, &document.lines,
                                                            positions_, document.encoding});
}

std::optional<Hover> LanguageServer::hover(const HoverParams& params) {
  const Document* document = documents_.find(params.uri);
  if (document == nullptr) return std::nullopt;
  return hoverOn(*document, params.line + 1, positions_);
}

// A uri that is not open gives an empty list, not an error.
std::vector<CodeAction> LanguageServer::codeAction(const CodeActionParams& params) {
  const Document* document = documents_.find(params.uri);
  if (document == nullptr) return {};
  return codeActionsOn(*document, params, positions_);
}

// Runs no check of its own: the symbols come from the records and lines that the last publish
// left.
std::vector<DocumentSymbol> LanguageServer::documentSymbol(const DocumentSymbolParams& params) {
  const Document* document = documents_.find(params.uri);
  if (document == nullptr) return {};
  return symbolsOf(*document, positions_);
}

}  // namespace halvorn::lsp
