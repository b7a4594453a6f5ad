// The frame of the --html page: its head, with the page's style inline,
// and its end, with its script inline. The page loads nothing from
// anywhere (its security policy forbids it), so that it opens from a file
// with the network off and shows the same wherever it is kept.
#pragma once

#include <string_view>

namespace halvorn::checker {

// Up to and including <main>.
std::string_view htmlPageHead();
// From </main> to the end.
std::string_view htmlPageTail();

}  // namespace halvorn::checker
