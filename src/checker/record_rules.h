// A record line explained field by field, by the same hexadecimal and
// checksum rules as the loader's record handlers apply to it.
#pragma once

#include <cstdint>

#include "checker/explanation.h"
#include "state/loader_state.h"

namespace halvorn::checker {

// Explains the record in `state.LINE` (a `P1`, `P2`, `P4` or `P9` line) that
// the loader has just handled; `pcBefore` is PC as the record found it.
void explainRecord(const LoaderState& state, std::int32_t pcBefore, RecordExplanation& record);

// The last column of the record's checksum field, or 0 when its fields did
// not all decode (or it has none).
std::int32_t lastRecordColumn(const RecordExplanation& record);

}  // namespace halvorn::checker
