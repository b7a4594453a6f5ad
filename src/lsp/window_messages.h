// The notifications by which the server tells the client something:
// window/logMessage for the client's log, window/showMessage for the user.
#pragma once

#include <string>
#include <string_view>

#include "lsp/json_writer.h"

namespace halvorn::lsp {

inline constexpr std::string_view logMessageMethod = "window/logMessage";
inline constexpr std::string_view showMessageMethod = "window/showMessage";

// The params of either: the server only ever warns.
struct MessageParams {
  std::string message;
};

inline void toJson(JsonWriter& json, const MessageParams& value) {
  constexpr int warningType = 2;  // MessageType.Warning
  json.beginObject();
  json.integerMember("type", warningType);
  json.stringMember("message", value.message);
  json.endObject();
}

}  // namespace halvorn::lsp
