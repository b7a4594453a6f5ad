// The grammar of a diagnostic's message format: text with typed arguments,
// read the same way when the table is checked (at compile time) and when a
// message is written.
//
//   {name:type}        the argument `name`, written as `type` says
//   {name?A|B}         A where `name` is not 0, else B ("|B" may be left out)
//   {name=1?A|B}       A where `name` is 1, else B: for a plural
//
// A and B are formats themselves. The arguments are the names in the order
// in which the format first names them; a name that is only tested is a
// flag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace halvorn::diagnostics {

inline constexpr std::size_t maxArguments = 8;

// How an argument is written.
enum class ArgumentType : std::uint8_t {
  number,      // in decimal: "12"
  byte,        // two hexadecimal digits: "$C5"
  address,     // at least four hexadecimal digits: "$2FA3"
  character,   // a character of the line: "'O'", "a blank", "character code 233"
  field,       // a record's field (fieldArgument): "the count", "data byte 3"
  letter,      // a character as it stands: the "X" of "PX"
  loaderLine,  // a line that the loader prints, by its number among them, quoted
  codePoint,   // a Unicode character by its number: "U+20AC"
};

// Which branches of a choice a walk takes.
enum class Branches : std::uint8_t { first, second, both };

// The type named `word`, or false.
constexpr bool argumentTypeNamed(std::string_view word, ArgumentType& type) {
  constexpr std::array<std::string_view, 8> words = {"number", "byte", "address", "character",
                                                     "field", "letter", "loaderLine", "codePoint"};
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == word) {
      type = static_cast<ArgumentType>(i);
      return true;
    }
  }
  return false;
}

// Walks `format`, handing `visitor` its text (text(piece)), each argument
// written (write(name, type)) and each choice (choose(name, equalsOne),
// which says which branches to walk on). The branches not taken are read
// but not handed on.
template <class Visitor>
class FormatWalk {
 public:
  constexpr FormatWalk(std::string_view format, Visitor& visitor) : format_(format), visitor_(visitor) {}

  // False where the format breaks the grammar.
  constexpr bool run() { return sequence(true, false) && at_ == format_.size(); }

 private:
  static constexpr bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }

  // Text and placeholders up to the format's end, or a branch's '|' or '}'.
  constexpr bool sequence(bool handed, bool inBranch) {
    while (at_ < format_.size()) {
      const char c = format_[at_];
      if (inBranch && (c == '|' || c == '}')) return true;
      if (c == '}') return false;
      if (c == '{') {
        if (!placeholder(handed)) return false;
        continue;
      }
      std::size_t end = at_;
      while (end < format_.size() && format_[end] != '{' && format_[end] != '}' &&
             !(inBranch && format_[end] == '|')) {
        ++end;
      }
      if (handed) visitor_.text(format_.substr(at_, end - at_));
      at_ = end;
    }
    return !inBranch;
  }

  constexpr std::string_view word() {
    const std::size_t start = at_;
    while (at_ < format_.size() && isNameCharacter(format_[at_])) ++at_;
    return format_.substr(start, at_ - start);
  }

  constexpr bool next(char c) {
    if (at_ >= format_.size() || format_[at_] != c) return false;
    ++at_;
    return true;
  }

  constexpr bool placeholder(bool handed) {
    ++at_;  // the '{'
    const std::string_view name = word();
    if (name.empty()) return false;
    if (next(':')) {
      ArgumentType type{};
      if (!argumentTypeNamed(word(), type) || !next('}')) return false;
      if (handed) visitor_.write(name, type);
      return true;
    }
    const bool equalsOne = next('=');
    if (equalsOne && !next('1')) return false;
    if (!next('?')) return false;
    const Branches taken = handed ? visitor_.choose(name, equalsOne) : Branches::both;
    if (!sequence(handed && taken != Branches::second, true)) return false;
    if (next('|') && !sequence(handed && taken != Branches::first, true)) return false;
    return next('}');
  }

  std::string_view format_;
  Visitor& visitor_;
  std::size_t at_ = 0;
};

// The arguments of a format, in the order it first names them.
struct FormatArguments {
  std::array<std::string_view, maxArguments> names{};
  std::size_t count = 0;
  bool valid = true;  // false where the format breaks the grammar or names too many

  // The place of `name` among them, or maxArguments.
  constexpr std::size_t indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (names[i] == name) return i;
    }
    return maxArguments;
  }
};

namespace detail {

struct ArgumentCollector {
  FormatArguments arguments;

  constexpr void name(std::string_view found) {
    if (arguments.indexOf(found) < maxArguments) return;
    if (arguments.count == maxArguments) {
      arguments.valid = false;
      return;
    }
    arguments.names[arguments.count++] = found;
  }
  constexpr void text(std::string_view) {}
  constexpr void write(std::string_view found, ArgumentType) { name(found); }
  constexpr Branches choose(std::string_view found, bool) {
    name(found);
    return Branches::both;
  }
};

}  // namespace detail

constexpr FormatArguments argumentsOf(std::string_view format) {
  detail::ArgumentCollector collector;
  FormatWalk<detail::ArgumentCollector> walk(format, collector);
  if (!walk.run()) collector.arguments.valid = false;
  return collector.arguments;
}

}  // namespace halvorn::diagnostics
