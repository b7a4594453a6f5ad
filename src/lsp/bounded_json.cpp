#include "lsp/bounded_json.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

// Thrown from the parser's callback, which cannot otherwise stop it, at the
// first bound passed: before the tree or the parser's own stack grows more.
struct PastTheBounds {};

}  // namespace

Parsed parseBounded(std::string_view body, Json& value) {
  std::size_t events = 0;
  const auto bounds = [&events](int depth, Json::parse_event_t, Json&) {
    if (static_cast<std::size_t>(depth) >= maxJsonDepth || ++events > maxJsonValues) throw PastTheBounds{};
    return true;
  };
  try {
    value = Json::parse(body, bounds, false);
  } catch (const PastTheBounds&) {
    value = nullptr;
    return Parsed::tooLarge;
  }
  return value.is_discarded() ? Parsed::notJson : Parsed::json;
}

}  // namespace halvorn::lsp
