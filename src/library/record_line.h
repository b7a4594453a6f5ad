// One record line being written: its fields placed at the columns the
// record layout gives them, two upper-case hexadecimal digits a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/hex_text.h"
#include "format/record_layout.h"

namespace halvorn::library {

class RecordLine {
 public:
  // A record of `type` whose last column is `lastColumn`, appended to `out`
  // when done; `out` keeps its capacity from line to line.
  RecordLine(std::string& out, char type, std::int32_t lastColumn) : out_(out), start_(out.size()) {
    out_.append(static_cast<std::size_t>(lastColumn), ' ');
    at(markColumn) = recordMark;
    at(typeColumn) = type;
  }
  RecordLine(const RecordLine&) = delete;
  RecordLine& operator=(const RecordLine&) = delete;
  // The line end the loader's own files carry.
  ~RecordLine() { out_ += "\r\n"; }

  // The field at `column`: `value` (0..255) and the checksum's sum grows.
  void field(std::int32_t column, std::int32_t value) {
    const auto digits = upperHexDigits<fieldWidth>(static_cast<std::uint32_t>(value));
    for (std::int32_t i = 0; i < fieldWidth; ++i) at(column + i) = digits[static_cast<std::size_t>(i)];
    sum_ += value;
  }
  // Characters taken as they stand from `column` on, their codes summed.
  void text(std::int32_t column, std::string_view characters) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
      at(column + static_cast<std::int32_t>(i)) = characters[i];
      sum_ += static_cast<unsigned char>(characters[i]);
    }
  }
  // The sum of every field and character so far.
  std::int32_t sum() const { return sum_; }

 private:
  char& at(std::int32_t column) { return out_[start_ + static_cast<std::size_t>(column - 1)]; }

  std::string& out_;
  std::size_t start_;
  std::int32_t sum_ = 0;
};

}  // namespace halvorn::library
