// The JSON text of the messages the server sends, written from typed values
// straight into one buffer: no tree between the value and its text, and
// every string through the checker's JSON writer (checker/json_text.h), the
// tree's one, so that each message is valid UTF-8 whatever bytes it quotes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn::lsp {

class JsonWriter {
 public:
  // Writes after what `out` holds.
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The name of the object's next member (a name of the protocol, or a
  // document's uri); its value is written next.
  void key(std::string_view name);
  void string(std::string_view text);
  void integer(std::int64_t value);
  void boolean(bool value);
  void null();
  // JSON text made elsewhere, written as it stands as the next value.
  void raw(std::string_view json);

  // A member whose value is a string, a number, a boolean, or a value with
  // its own toJson.
  void stringMember(std::string_view name, std::string_view text);
  void integerMember(std::string_view name, std::int64_t value);
  void booleanMember(std::string_view name, bool value);
  template <class T>
  void member(std::string_view name, const T& value) {
    key(name);
    toJson(*this, value);
  }

 private:
  // The comma before a value that follows another in its array or object.
  void beforeValue();

  std::string& out_;
  bool afterValue_ = false;
};

// A value that may be absent: null when it is.
template <class T>
void toJson(JsonWriter& json, const std::optional<T>& value) {
  if (value) {
    toJson(json, *value);
  } else {
    json.null();
  }
}

template <class T>
void toJson(JsonWriter& json, const std::vector<T>& values) {
  json.beginArray();
  for (const T& value : values) toJson(json, value);
  json.endArray();
}

// The result of a request that has none to give (shutdown's).
inline void toJson(JsonWriter& json, std::nullptr_t) { json.null(); }

}  // namespace halvorn::lsp
