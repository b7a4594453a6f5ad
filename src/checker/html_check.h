// The --html page of one object file held in memory: the one call that a
// face without files or a platform makes (the checker's page in a browser),
// giving the page that `halvornobjcheck --html NAME` writes for the same
// bytes, load address and silenced warnings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/silenced.h"

namespace halvorn::checker {

// `name`: the file's name as the page shows it, in UTF-8; `loadAddress`
// 0..65535.
std::string htmlPageOf(std::string_view name, std::string_view bytes, std::int32_t loadAddress,
                       const Silenced& silenced = {});

}  // namespace halvorn::checker
