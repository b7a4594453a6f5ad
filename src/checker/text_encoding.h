// Text that Windows editors save in forms the loader reads as no records: a
// UTF-8 byte order mark before line 1 (Notepad's "UTF-8 with BOM"), and
// UTF-16 (PowerShell 5.1's `>`), told from an object file's first bytes.
#pragma once

#include <optional>
#include <string_view>

#include "checker/explanation.h"

namespace halvorn::checker {

// The warning that `head`, a file's first bytes (or all of it, where it is
// shorter), calls for, if any. UTF-16 is recognised by its byte order mark
// (FF FE, FE FF), or by two ASCII characters each beside a NUL byte, which
// no 8-bit text holds. Asked as soon as they are read, it comes before
// every other diagnostic of the file: no line 1 that yields one starts with
// a mark or a NUL or holds a NUL in column 2, and no later line yields one
// before the bytes of the lines before it are read.
std::optional<Diagnostic> encodingWarning(std::string_view head);

}  // namespace halvorn::checker
