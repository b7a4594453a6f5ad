// The server's settings as the client gives them, in initializationOptions
// and in workspace/didChangeConfiguration: {"halvorn": {"loadAddress": 4096}}.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace halvorn::lsp {

struct LoadAddressSetting {
  enum class State : std::uint8_t {
    absent,  // no "halvorn" section: the address stays as it is
    set,     // `value` is the address; the fallback where the section names none
    bad,     // a section or address of the wrong kind, or out of 0..65535
  };
  State state = State::absent;
  std::int32_t value = 0;
};

// The load address that `settings` gives: a number, or a text in the
// loader's syntax ("$1000"); `fallback` where its section names none.
LoadAddressSetting readLoadAddress(const nlohmann::json& settings, std::int32_t fallback);

}  // namespace halvorn::lsp
