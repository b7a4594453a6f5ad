// The language server's dispatcher: each message from the client taken by
// the protocol's lifecycle to its handler, and every answer due written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/document_checker.h"
#include "lsp/document_records.h"
#include "lsp/document_store.h"
#include "lsp/error_codes.h"
#include "lsp/incoming_message.h"
#include "lsp/line_index.h"
#include "lsp/message_reader.h"
#include "lsp/message_writer.h"
#include "lsp/position_encoding.h"

namespace halvorn::lsp {

inline constexpr std::string_view logMessageMethod = "window/logMessage";
inline constexpr std::string_view showMessageMethod = "window/showMessage";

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

  void request(const IncomingMessage& message);
  void notification(const IncomingMessage& message);
  void initialize(const IncomingMessage& message);
  void answer(std::string_view id, std::string_view result);
  void fail(std::string_view id, ErrorCode code, std::string_view why);
  // A warning through `method`: logMessageMethod for a notification passed over,
  // showMessageMethod for a setting the user should mend.
  void tellClient(std::string_view method, std::string_view why);
  void applySettings(const nlohmann::json& settings);

  // Document synchronisation (document_sync.cpp).
  // `text`, a string of the message being handled, moved out of it: the
  // message is the server's own, and read no more once its text is taken.
  static std::string taken(const std::string& text);
  void didOpen(const nlohmann::json* params);
  void didChange(const nlohmann::json* params);
  void didClose(const nlohmann::json* params);
  void didChangeConfiguration(const nlohmann::json* params);
  // Checks `document` once, keeps what its requests read, and publishes its
  // diagnostics.
  void publish(std::string_view uri, Document& document);

  // The requests on a document (language_features.cpp).
  void hover(const IncomingMessage& message);
  void codeAction(const IncomingMessage& message);
  void documentSymbol(const IncomingMessage& message);
  // The open document the request names into `document`, null when none
  // is open of its uri; false, the request answered, when it names none.
  bool findRequested(const IncomingMessage& message, const Document*& document);
  // The quick fix that gives `record` the checksum its fields give.
  void appendQuickFix(std::string& out, const Document& document, const PackedRecord& record);
  // The action that gives every record of `document` the checksum its fields
  // give: one edit of the whole text, however many records it mends.
  void appendFixAll(std::string& out, const Document& document);
  // The symbol of a procedure entry or end record.
  void appendSymbol(std::string& out, const Document& document, const PackedRecord& record);

  MessageWriter& writer_;
  DocumentChecker& checker_;
  Phase phase_ = Phase::starting;
  bool exited_ = false;
  PositionEncoding encoding_ = PositionEncoding::utf16;
  const std::int32_t startAddress_;
  std::int32_t loadAddress_;
  DocumentStore documents_;
  // The message being handled.
  nlohmann::json message_;
  // Kept from message to message.
  std::string out_;
  std::vector<Diagnostic> diagnostics_;
  std::string requestedUri_;
  std::string text_;
};

}  // namespace halvorn::lsp
