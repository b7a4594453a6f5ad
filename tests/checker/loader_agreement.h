// The checker held against the loader itself: the same object file and load
// address given to the loader's run on the fake platform and to the
// checker's engine must give the same verdict, the same failed line and the
// same output lines, and the checker's explanation must fault exactly the
// record that the loader refused, for the reasons the loader printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace halvorn::testing {

// The first disagreement found, or an empty text when there is none.
std::string disagreement(const std::string& object, std::int32_t loadAddress, std::size_t readBlockSize);

}  // namespace halvorn::testing
