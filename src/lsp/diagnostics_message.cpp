#include "lsp/diagnostics_message.h"

#include <algorithm>
#include <string>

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

void writeDiagnostic(JsonWriter& json, const Diagnostic& diagnostic, const PublishDiagnosticsParams& params,
                     std::string& message) {
  json.beginObject();
  json.member("range", diagnosticRange(diagnostic, params));
  json.integerMember("severity", severityNumber(diagnostic.severity));
  json.stringMember("code", diagnostic.code);
  json.stringMember("source", sourceName);
  if (params.encoding == FileEncoding::utf8) {
    json.stringMember("message", diagnostic.message);
  } else {
    message.clear();
    appendDecoded(message, diagnostic.message, params.encoding);
    json.stringMember("message", message);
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
  std::string message;
  for (const Diagnostic& diagnostic : value.diagnostics) writeDiagnostic(json, diagnostic, value, message);
  json.endArray();
  json.endObject();
}

}  // namespace halvorn::lsp
