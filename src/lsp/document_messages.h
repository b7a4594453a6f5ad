// The notifications of document synchronisation as types: a document
// opened, changed (full sync: each change its whole text), closed, and the
// settings changed. Each from-JSON reads the message's params (null where it
// has none) and gives why they do not fit, "" when they do; a document's
// text is moved out of the message, which is read no more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/json_writer.h"
#include "lsp/settings.h"

namespace halvorn::lsp {

struct DidOpenParams {
  std::string uri;
  std::int64_t version = 0;  // 0 where the client gives none
  std::string text;

  friend bool operator==(const DidOpenParams&, const DidOpenParams&) = default;
};

std::string_view fromJson(nlohmann::json* params, DidOpenParams& value);
void toJson(JsonWriter& json, const DidOpenParams& value);

struct DidChangeParams {
  std::string uri;
  std::optional<std::int64_t> version;
  // The last change's text, the whole document's; none where the change
  // list is empty.
  std::optional<std::string> text;

  friend bool operator==(const DidChangeParams&, const DidChangeParams&) = default;
};

std::string_view fromJson(nlohmann::json* params, DidChangeParams& value);
void toJson(JsonWriter& json, const DidChangeParams& value);

struct DidCloseParams {
  std::string uri;

  friend bool operator==(const DidCloseParams&, const DidCloseParams&) = default;
};

std::string_view fromJson(nlohmann::json* params, DidCloseParams& value);
void toJson(JsonWriter& json, const DidCloseParams& value);

struct DidChangeConfigurationParams {
  Settings settings;

  friend bool operator==(const DidChangeConfigurationParams&, const DidChangeConfigurationParams&) = default;
};

std::string_view fromJson(nlohmann::json* params, DidChangeConfigurationParams& value);
void toJson(JsonWriter& json, const DidChangeConfigurationParams& value);

}  // namespace halvorn::lsp
