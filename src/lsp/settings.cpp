#include "lsp/settings.h"

#include <optional>
#include <string>

#include "format/loader_limits.h"
#include "loader/load_address.h"

namespace halvorn::lsp {

LoadAddressSetting readLoadAddress(const nlohmann::json& settings, std::int32_t fallback) {
  using State = LoadAddressSetting::State;
  if (!settings.is_object()) return {};
  const auto section = settings.find("halvorn");
  if (section == settings.end()) return {};
  if (!section->is_object()) return {State::bad};
  const auto address = section->find("loadAddress");
  if (address == section->end()) return {State::set, fallback};
  std::optional<std::int64_t> value;
  if (address->is_number_unsigned()) {
    const auto number = address->get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(MAXSTORE)) value = static_cast<std::int64_t>(number);
  } else if (address->is_number_integer()) {
    value = address->get<std::int64_t>();
  } else if (address->is_string()) {
    value = parseLoadAddress(address->get_ref<const std::string&>());
  }
  if (!value || *value < 0 || *value > MAXSTORE) return {State::bad};
  return {State::set, static_cast<std::int32_t>(*value)};
}

}  // namespace halvorn::lsp
