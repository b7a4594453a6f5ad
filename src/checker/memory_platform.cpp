/*
 * Hands out the object by shortening its view from the front, so a read past the end gives 0 bytes
 * and no failure code.
 */
#include "checker/memory_platform.h"

#include <algorithm>

#include "state/loader_state.h"

namespace halvorn::checker {

void MemoryPlatform::exitProcess(int status) { throw ProgramEnd{status}; }

IoResult MemoryPlatform::take(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, object_.size());
  std::copy_n(object_.data(), count, buffer);
  object_.remove_prefix(count);
  return {count, 0};
}

}  // namespace halvorn::checker
