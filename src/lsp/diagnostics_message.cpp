#include "lsp/diagnostics_message.h"

#include <algorithm>

#include "checker/json_text.h"
#include "diagnostics/diagnostic_message.h"
#include "lsp/outgoing_message.h"
#include "lsp/range_text.h"

namespace halvorn::lsp {

namespace {

// The field's bytes as the client counts them; the whole line where the
// fault has no column.
void appendDiagnosticRange(std::string& out, const Diagnostic& diagnostic, const LineIndex& lines,
                           PositionEncoding encoding) {
  const std::string_view line = lines.line(diagnostic.line);
  if (diagnostic.column <= 0) return appendLineRange(out, diagnostic.line, line, encoding);
  const auto first = static_cast<std::size_t>(diagnostic.column - 1);
  const auto end = static_cast<std::size_t>(std::max(diagnostic.endColumn, diagnostic.column));
  appendRange(out, diagnostic.line, line, first, end, encoding);
}

int severityNumber(Severity severity) {
  switch (severity) {
    case Severity::error: return 1;
    case Severity::warning: return 2;
    case Severity::note: return 3;
  }
  return 1;
}

}  // namespace

void makePublishDiagnostics(std::string& out, std::string_view uri, std::optional<std::int64_t> version,
                            std::span<const Diagnostic> diagnostics, const LineIndex& lines,
                            PositionEncoding encoding) {
  beginNotification(out, "textDocument/publishDiagnostics");
  out += "{\"uri\":";
  checker::appendJsonText(out, uri);
  if (version) {
    out += ",\"version\":";
    out += std::to_string(*version);
  }
  out += ",\"diagnostics\":[";
  std::string message;
  bool first = true;
  for (const Diagnostic& diagnostic : diagnostics) {
    if (!first) out += ',';
    first = false;
    out += "{\"range\":";
    appendDiagnosticRange(out, diagnostic, lines, encoding);
    out += ",\"severity\":";
    out += std::to_string(severityNumber(diagnostic.severity()));
    out += ",\"code\":";
    checker::appendJsonText(out, diagnostic.name());
    out += ",\"source\":";
    checker::appendJsonText(out, sourceName);
    out += ",\"message\":";
    message.clear();
    diagnostics::appendMarkedMessage(message, diagnostic);
    // Only the refused record has errors before the stop.
    if (!diagnostic.afterStop && diagnostic.severity() == Severity::error) message += "; the loader stops at this line";
    checker::appendJsonText(out, message);
    out += '}';
  }
  out += "]}";
  endNotification(out);
}

}  // namespace halvorn::lsp
