// The server's settings as the client gives them, in initializationOptions
// and in workspace/didChangeConfiguration:
// {"halvorn": {"loadAddress": 4096, "encoding": "latin-1"}}.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "lsp/file_encoding.h"
#include "lsp/json_writer.h"

namespace halvorn::lsp {

// What the settings say of one setting.
enum class SettingState : std::uint8_t {
  unnamed,  // the section names it not: its default
  given,    // `value`
  bad,      // of the wrong kind, or out of range
};

template <class T>
struct Setting {
  SettingState state = SettingState::unnamed;
  T value{};

  friend bool operator==(const Setting&, const Setting&) = default;
};

struct Settings {
  enum class Section : std::uint8_t {
    absent,  // no "halvorn" section: the settings stay as they are
    object,  // each setting as it says
    bad,     // a section that is no object
  };
  Section section = Section::absent;
  // A number, or a text in the loader's syntax ("$1000"): 0..65535.
  Setting<std::int32_t> loadAddress;
  // A name that fileEncodingNamed knows.
  Setting<FileEncoding> encoding;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Settings of any JSON value: a value that is no object, or holds no
// "halvorn" member, holds no section.
Settings settingsOf(const nlohmann::json& settings);
void toJson(JsonWriter& json, const Settings& settings);

}  // namespace halvorn::lsp
