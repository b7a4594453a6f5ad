// A diagnostic's message, worded by its row's format from its arguments:
// the one wording that every face gives.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "diagnostics/diagnostic.h"

namespace halvorn::diagnostics {

// What follows the message of a diagnostic after the loader's stop.
inline constexpr std::string_view afterStopMark = " (after the loader stops)";

// The message of `diagnostic`, as the JSON report's "message" gives it.
// `loaderLines`: the lines the loader printed, which a loader-prints note quotes.
void appendMessage(std::string& out, const Diagnostic& diagnostic, std::span<const std::string> loaderLines = {});
// The same, and the after-stop mark where the diagnostic lies after the
// stop: the message of the text report, the SARIF log and the server.
void appendMarkedMessage(std::string& out, const Diagnostic& diagnostic,
                         std::span<const std::string> loaderLines = {});

}  // namespace halvorn::diagnostics
