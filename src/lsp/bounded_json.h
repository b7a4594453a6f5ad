// Message bodies parsed into JSON values, within bounds that keep a hostile
// body's memory near its own size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace halvorn::lsp {

// The deepest nesting of arrays and objects taken.
inline constexpr std::size_t maxJsonDepth = 128;
// The most values one body may hold, keys and the ends of arrays and
// objects counted too.
inline constexpr std::size_t maxJsonValues = std::size_t{1} << 20;

enum class Parsed : std::uint8_t { json, notJson, tooLarge };

// `body` into `value` when it is JSON within the bounds above.
Parsed parseBounded(std::string_view body, nlohmann::json& value);

}  // namespace halvorn::lsp
