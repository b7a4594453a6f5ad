// The wording of the checker's explanations, shared by the text and JSON
// reports. Each function appends to `out`, whose capacity is kept from
// message to message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/explanation.h"

namespace halvorn::checker {

// "$2FA3": at least four upper-case hexadecimal digits.
void appendAddress(std::string& out, std::int64_t value);
void appendDecimal(std::string& out, std::int64_t value);
// Bytes in double quotes, with \" \\ and \xNN for every byte that is not
// printable ASCII.
void appendQuoted(std::string& out, std::string_view bytes);

// What the record holds, for example "P1 3 bytes A9 00 8D at $2FA3..$2FA5".
void appendRecordSummary(std::string& out, const RecordExplanation& record);
// Why the record fails.
void appendFaultText(std::string& out, const Fault& fault);
void appendWarningText(std::string& out, const Warning& warning);
// The last column of what a warning concerns, or 0 where it has no column.
std::int32_t warningEndColumn(const Warning& warning);
// "1 procedure entry", "2 procedure entries".
void appendEntryCount(std::string& out, const EntryTable& entries);
// The verdict as a file's summary line gives it after the name: "loads: image
// $2FA3..$2FA6 (4 bytes), 1 procedure entry", "refused: line 4 fails its
// check"; nothing for a file that could not be read.
void appendVerdictSummary(std::string& out, const FileVerdict& verdict);

}  // namespace halvorn::checker
