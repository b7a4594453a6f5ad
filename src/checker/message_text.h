// The wording of the checker's explanations of records, beside the
// diagnostics' own (diagnostics/diagnostic_message.h). Each function
// appends to `out`, whose capacity is kept from message to message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/explanation.h"
#include "diagnostics/words.h"

namespace halvorn::checker {

using diagnostics::appendAddress;
using diagnostics::appendDecimal;
using diagnostics::appendQuoted;

// What the record holds, for example "P1 3 bytes A9 00 8D at $2FA3..$2FA5".
void appendRecordSummary(std::string& out, const RecordExplanation& record);
// Why the loader refuses the record: its faults' messages, joined by "; ".
void appendRecordError(std::string& out, const RecordExplanation& record);
// "1 procedure entry", "2 procedure entries".
void appendEntryCount(std::string& out, const EntryTable& entries);
// The verdict as a file's summary line gives it after the name: "loads: image
// $2FA3..$2FA6 (4 bytes), 1 procedure entry", "refused: line 4 fails its
// check"; nothing for a file that could not be read.
void appendVerdictSummary(std::string& out, const FileVerdict& verdict);

}  // namespace halvorn::checker
