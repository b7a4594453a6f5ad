// The members of a JSON object that the server reads, each null where it
// is absent or of another kind, so that a message of the wrong shape is
// told from a right one without exceptions. Each keeps the constness of the
// object it is handed: a handler may move a string out of its own message.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace halvorn::lsp {

template <class J>
concept JsonValue = std::same_as<std::remove_const_t<J>, nlohmann::json>;

// The member `key` of `object` (which may be null or no object), or null.
template <JsonValue J>
J* member(J* object, std::string_view key) {
  if (object == nullptr || !object->is_object()) return nullptr;
  const auto found = object->find(key);
  return found == object->end() ? nullptr : &*found;
}

template <JsonValue J>
J* objectMember(J* object, std::string_view key) {
  J* found = member(object, key);
  return found != nullptr && found->is_object() ? found : nullptr;
}

template <JsonValue J>
auto stringMember(J* object, std::string_view key) {
  using String = std::conditional_t<std::is_const_v<J>, const std::string, std::string>;
  J* found = member(object, key);
  return found != nullptr && found->is_string() ? &found->template get_ref<String&>() : static_cast<String*>(nullptr);
}

template <JsonValue J>
std::optional<std::int64_t> integerMember(J* object, std::string_view key) {
  const nlohmann::json* found = member(object, key);
  if (found == nullptr || !found->is_number_integer()) return std::nullopt;
  if (found->is_number_unsigned() && found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return std::nullopt;
  }
  return found->get<std::int64_t>();
}

}  // namespace halvorn::lsp
