#include "lsp/diagnostics_message.h"

#include <algorithm>
#include <string>

#include "diagnostics/diagnostic_message.h"
#include "lsp/range_text.h"

namespace halvorn::lsp {

namespace {

// The field's columns as the client counts them; the whole line where the
// fault has no column.
Range diagnosticRange(const Diagnostic& diagnostic, const PublishDiagnosticsParams& params) {
  const std::string_view line = params.lines->line(diagnostic.line);
  if (diagnostic.column <= 0) return lineRange(diagnostic.line, line, params.positions);
  const auto first = static_cast<std::size_t>(diagnostic.column - 1);
  const auto end = static_cast<std::size_t>(std::max(diagnostic.endColumn, diagnostic.column));
  return rangeOf(diagnostic.line, line, first, end, params.positions, columnUnitOf(params.encoding));
}

int severityNumber(Severity severity) {
  switch (severity) {
    case Severity::error: return 1;
    case Severity::warning: return 2;
    case Severity::note: return 3;
  }
  return 1;
}

// A message in the file's bytes and as the client's text, kept from one
// diagnostic to the next.
struct MessageBuffers {
  std::string bytes;
  std::string text;
};

void writeDiagnostic(JsonWriter& json, const Diagnostic& diagnostic, const PublishDiagnosticsParams& params,
                     MessageBuffers& message) {
  json.beginObject();
  json.member("range", diagnosticRange(diagnostic, params));
  json.integerMember("severity", severityNumber(diagnostic.severity()));
  json.stringMember("code", diagnostic.name());
  json.stringMember("source", sourceName);
  // The message quotes the file's bytes, which the client reads as UTF-8.
  std::string& bytes = message.bytes;
  bytes.clear();
  diagnostics::appendMarkedMessage(bytes, diagnostic);
  // Only the refused record has errors before the stop.
  if (!diagnostic.afterStop && diagnostic.severity() == Severity::error) bytes += "; the loader stops at this line";
  if (params.encoding == FileEncoding::utf8) {
    json.stringMember("message", bytes);
  } else {
    message.text.clear();
    appendDecoded(message.text, bytes, params.encoding);
    json.stringMember("message", message.text);
  }
  json.endObject();
}

}  // namespace

void toJson(JsonWriter& json, const PublishDiagnosticsParams& value) {
  json.beginObject();
  json.stringMember("uri", value.uri);
  if (value.version) json.integerMember("version", *value.version);
  json.key("diagnostics");
  json.beginArray();
  MessageBuffers message;
  for (const Diagnostic& diagnostic : value.diagnostics) writeDiagnostic(json, diagnostic, value, message);
  json.endArray();
  json.endObject();
}

}  // namespace halvorn::lsp
