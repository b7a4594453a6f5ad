/*
 * Each read copies the next bytes of the served document and drops them from the rest; at the end
 * it gives 0 bytes and no error.
 */
#include "lsp/document_platform.h"

#include <cstdlib>
#include <cstring>

namespace halvorn::lsp {

IoResult DocumentPlatform::readStandardInput(char* buffer, std::size_t size) {
  const std::size_t count = size < rest_.size() ? size : rest_.size();
  std::memcpy(buffer, rest_.data(), count);
  rest_.remove_prefix(count);
  return {count, 0};
}

void DocumentPlatform::exitProcess(int) { std::abort(); }

}  // namespace halvorn::lsp
