// The messages of the server's lifecycle as types: initialize, its answer,
// and the params of the messages that have none the server reads
// (initialized, shutdown, exit). Each from-JSON reads the message's params
// (null where it has none) and gives why they do not fit, "" when they do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/json_writer.h"
#include "lsp/position_encoding.h"
#include "lsp/settings.h"

namespace halvorn::lsp {

struct InitializeParams {
  // capabilities.general.positionEncodings: the names offered, in order, each
  // that is no string left out.
  std::vector<std::string> positionEncodings;
  Settings initializationOptions;

  friend bool operator==(const InitializeParams&, const InitializeParams&) = default;
};

std::string_view fromJson(nlohmann::json* params, InitializeParams& value);
void toJson(JsonWriter& json, const InitializeParams& value);

struct InitializeResult {
  PositionEncoding positionEncoding = PositionEncoding::utf16;
};

// The server's capabilities (full document sync, hover, the two kinds of
// code action, symbols) and its name and version.
void toJson(JsonWriter& json, const InitializeResult& value);

// The params of a message whose params the server does not read: any fit.
struct NoParams {
  friend bool operator==(const NoParams&, const NoParams&) = default;
};

inline std::string_view fromJson(nlohmann::json*, NoParams&) { return {}; }
inline void toJson(JsonWriter& json, const NoParams&) {
  json.beginObject();
  json.endObject();
}

}  // namespace halvorn::lsp
