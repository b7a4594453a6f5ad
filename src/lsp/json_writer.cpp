/*
 * Appends JSON text to the caller's buffer, with one flag, afterValue_, to decide where commas go.
 * No stack of open containers is needed, because a closed object or array is itself a value in the
 * one around it. Callers must pair each begin with its end and follow each key with one value.
 */
#include "lsp/json_writer.h"

#include "checker/json_text.h"

namespace halvorn::lsp {

void JsonWriter::beforeValue() {
  if (afterValue_) out_ += ',';
  afterValue_ = true;
}

void JsonWriter::beginObject() {
  beforeValue();
  out_ += '{';
  afterValue_ = false;
}

void JsonWriter::endObject() {
  out_ += '}';
  // Set even for an empty object, whose flag is still false: without it, [{},{}] would lose its
  // comma.
  afterValue_ = true;
}

void JsonWriter::beginArray() {
  beforeValue();
  out_ += '[';
  afterValue_ = false;
}

void JsonWriter::endArray() {
  out_ += ']';
  afterValue_ = true;
}

void JsonWriter::key(std::string_view name) {
  if (afterValue_) out_ += ',';
  checker::appendJsonText(out_, name);
  out_ += ':';
  // The member's value takes no comma of its own.
  afterValue_ = false;
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  checker::appendJsonText(out_, text);
}

void JsonWriter::integer(std::int64_t value) {
  beforeValue();
  out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
}

// The text must be one whole JSON value, as nothing here checks it.
void JsonWriter::raw(std::string_view json) {
  beforeValue();
  out_ += json;
}

void JsonWriter::stringMember(std::string_view name, std::string_view text) {
  key(name);
  string(text);
}

void JsonWriter::integerMember(std::string_view name, std::int64_t value) {
  key(name);
  integer(value);
}

void JsonWriter::booleanMember(std::string_view name, bool value) {
  key(name);
  boolean(value);
}

}  // namespace halvorn::lsp
