/*
 * Reads the client's JSON into a Settings value and writes such a value back as JSON. settingsOf
 * finds the section and hands each member it holds to that member's own reader, which answers
 * given or bad; a missing member stays unnamed. toJson follows the same states, leaving out what
 * was unnamed.
 */
#include "lsp/settings.h"

#include <optional>
#include <string>

#include "format/loader_limits.h"
#include "loader/load_address.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

Setting<std::int32_t> loadAddressOf(const Json& address) {
  std::optional<std::int64_t> value;
  // is_number_integer is true of unsigned numbers too, so these go first and are compared before
  // the cast: 18446744073709551615 would turn into -1.
  if (address.is_number_unsigned()) {
    const auto number = address.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(MAXSTORE)) value = static_cast<std::int64_t>(number);
  } else if (address.is_number_integer()) {
    value = address.get<std::int64_t>();
  } else if (address.is_string()) {
    value = parseLoadAddress(address.get_ref<const std::string&>());
  }
  // A fraction such as 4096.0, an oversized number or an unreadable text has left `value` empty.
  // The range is checked on 64 bits, before the narrowing could wrap a large number into range.
  if (!value || !inStore(*value)) return {SettingState::bad};
  return {SettingState::given, static_cast<std::int32_t>(*value)};
}

Setting<FileEncoding> encodingOf(const Json& name) {
  // get_ref throws on another kind of value, so the kind is checked first.
  if (!name.is_string()) return {SettingState::bad};
  const std::optional<FileEncoding> encoding = fileEncodingNamed(name.get_ref<const std::string&>());
  if (!encoding) return {SettingState::bad};
  return {SettingState::given, *encoding};
}

}  // namespace

Settings settingsOf(const Json& settings) {
  Settings read;
  if (!settings.is_object()) return read;
  const auto section = settings.find("halvorn");
  if (section == settings.end()) return read;
  if (!section->is_object()) {
    read.section = Settings::Section::bad;
    return read;
  }
  read.section = Settings::Section::object;
  if (const auto address = section->find("loadAddress"); address != section->end()) {
    read.loadAddress = loadAddressOf(*address);
  }
  if (const auto encoding = section->find("encoding"); encoding != section->end()) {
    read.encoding = encodingOf(*encoding);
  }
  return read;
}

void toJson(JsonWriter& json, const Settings& settings) {
  json.beginObject();
  // Null is no object, so settingsOf reads this section as bad again; an absent one gives {}.
  if (settings.section == Settings::Section::bad) {
    json.key("halvorn");
    json.null();
  } else if (settings.section == Settings::Section::object) {
    json.key("halvorn");
    json.beginObject();
    // A bad setting as null, which reads as bad again.
    if (settings.loadAddress.state != SettingState::unnamed) {
      json.key("loadAddress");
      if (settings.loadAddress.state == SettingState::given) {
        json.integer(settings.loadAddress.value);
      } else {
        json.null();
      }
    }
    if (settings.encoding.state != SettingState::unnamed) {
      json.key("encoding");
      if (settings.encoding.state == SettingState::given) {
        json.string(fileEncodingName(settings.encoding.value));
      } else {
        json.null();
      }
    }
    json.endObject();
  }
  json.endObject();
}

}  // namespace halvorn::lsp
