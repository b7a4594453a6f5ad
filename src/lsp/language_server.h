// The language server: each message from the client taken by the
// protocol's lifecycle, through the one table of methods, to its handler as
// a typed value, and every answer due written from a typed value. The
// features that answer requests lie beside it (hover.h, code_actions.h,
// document_symbols.h), each reading what a document's last check kept.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/diagnostics_message.h"
#include "lsp/document_checker.h"
#include "lsp/document_messages.h"
#include "lsp/document_store.h"
#include "lsp/error_codes.h"
#include "lsp/feature_messages.h"
#include "lsp/file_encoding.h"
#include "lsp/incoming_message.h"
#include "lsp/lifecycle_messages.h"
#include "lsp/message_reader.h"
#include "lsp/message_writer.h"
#include "lsp/outgoing_message.h"
#include "lsp/position_encoding.h"
#include "lsp/settings.h"

namespace halvorn::lsp {

class LanguageServer {
 public:
  // `loadAddress`: the documents' until the client's settings name one.
  LanguageServer(MessageWriter& writer, DocumentChecker& checker, std::int32_t loadAddress);

  // One message's body, as the reader cut it out.
  void receive(std::string_view body);
  // A message that the reader could not cut out: answered where it can be.
  void receiveBroken(Frame frame);

  // True once the client sent exit.
  bool exited() const { return exited_; }
  // The process's exit status: 0 after shutdown, 1 without.
  int exitStatus() const { return phase_ == Phase::shutdown ? 0 : 1; }

 private:
  enum class Phase : std::uint8_t { starting, running, shutdown };
  // The phases in which a method is taken.
  enum class Taken : std::uint8_t { whileStarting, whileRunning, always };
  // One row of the table of methods: a method's name, its kind and phases,
  // and what reads its params into its type and hands them to its handler.
  struct Method {
    std::string_view name;
    MessageKind kind;
    Taken taken;
    void (*take)(LanguageServer& server, IncomingMessage& message);
  };
  // A request's handler: its result, or for initialize an error.
  template <auto handler>
  static constexpr Method request(std::string_view name, Taken taken = Taken::whileRunning);
  // A notification's handler: why it was passed over, "" when it was not.
  template <auto handler>
  static constexpr Method notification(std::string_view name, Taken taken = Taken::whileRunning);
  static const std::array<Method, 10> methods_;

  void dispatch(IncomingMessage& message);
  template <class Result>
  void answer(const RequestId& id, const Result& result);
  template <class Result>
  void answer(const RequestId& id, const std::variant<Result, ResponseError>& result);
  void fail(const RequestId& id, ErrorCode code, std::string_view why);
  template <class Params>
  void notify(std::string_view method, const Params& params);
  // A warning through `method`: logMessageMethod for a notification passed over,
  // showMessageMethod for a setting the user should mend.
  void tellClient(std::string_view method, std::string why);

  // The lifecycle.
  std::variant<InitializeResult, ResponseError> initialize(const InitializeParams& params);
  std::nullptr_t shutdown(const NoParams& params);
  std::string_view exit(NoParams& params);
  void applySettings(const Settings& settings);

  // Document synchronisation: each document checked once on every open and
  // change, and on every change of the settings it is checked by.
  std::string_view didOpen(DidOpenParams& params);
  std::string_view didChange(DidChangeParams& params);
  std::string_view didClose(DidCloseParams& params);
  std::string_view didChangeConfiguration(DidChangeConfigurationParams& params);
  // Checks `document` once, keeps what its requests read, and publishes its
  // diagnostics.
  void publish(std::string_view uri, Document& document);

  // The requests on a document, each answered from its kept check.
  std::optional<Hover> hover(const HoverParams& params);
  std::vector<CodeAction> codeAction(const CodeActionParams& params);
  std::vector<DocumentSymbol> documentSymbol(const DocumentSymbolParams& params);

  MessageWriter& writer_;
  DocumentChecker& checker_;
  Phase phase_ = Phase::starting;
  bool exited_ = false;
  PositionEncoding positions_ = PositionEncoding::utf16;
  const std::int32_t startAddress_;
  std::int32_t loadAddress_;
  FileEncoding fileEncoding_ = FileEncoding::utf8;
  DocumentStore documents_;
  // The message being handled.
  nlohmann::json message_;
  // Kept from message to message.
  std::string out_;
  std::vector<Diagnostic> diagnostics_;
};

}  // namespace halvorn::lsp
