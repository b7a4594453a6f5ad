// The warnings that --no-warn and --no-warnings silence: one bit per code.
#pragma once

#include <bitset>

#include "diagnostics/diagnostic_table.h"

namespace halvorn::checker {

using Silenced = std::bitset<diagnostics::codeCount>;

}  // namespace halvorn::checker
