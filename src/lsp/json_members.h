// The members of a JSON object that the server reads, each null where it
// is absent or of another kind, so that a message of the wrong shape is
// told from a right one without exceptions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace halvorn::lsp {

// The member `key` of `object` (which may be null or no object), or null.
inline const nlohmann::json* member(const nlohmann::json* object, std::string_view key) {
  if (object == nullptr || !object->is_object()) return nullptr;
  const auto found = object->find(key);
  return found == object->end() ? nullptr : &*found;
}

inline const nlohmann::json* objectMember(const nlohmann::json* object, std::string_view key) {
  const nlohmann::json* found = member(object, key);
  return found != nullptr && found->is_object() ? found : nullptr;
}

inline const std::string* stringMember(const nlohmann::json* object, std::string_view key) {
  const nlohmann::json* found = member(object, key);
  return found != nullptr && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

inline std::optional<std::int64_t> integerMember(const nlohmann::json* object, std::string_view key) {
  const nlohmann::json* found = member(object, key);
  if (found == nullptr || !found->is_number_integer()) return std::nullopt;
  if (found->is_number_unsigned() && found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return std::nullopt;
  }
  return found->get<std::int64_t>();
}

}  // namespace halvorn::lsp
