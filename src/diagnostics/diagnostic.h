// One diagnostic as a value: its code, its place and the arguments of its
// message, made once where its fault is found (the decode's facts, the
// checker's warnings) and rendered by every face from the table's row.
//
//   makeDiagnostic<DiagnosticCode::cutShort>({line, column, endColumn},
//                                            arg<"needed">(14), arg<"held">(12))
//
// names each argument as the row's format does; a name it does not know
// does not compile, and an argument left out is 0.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "diagnostics/diagnostic_table.h"
#include "diagnostics/message_format.h"

namespace halvorn::diagnostics {

// The name of an argument, as a template argument: arg<"needed">(...).
template <std::size_t N>
struct ArgumentName {
  char text[N]{};
  consteval ArgumentName(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <ArgumentName name>
struct Argument {
  std::int64_t value;
};

template <ArgumentName name>
constexpr Argument<name> arg(std::int64_t value) {
  return {value};
}

// Where a diagnostic stands: its line, and the first and last column of
// what it concerns (from 1; both 0 where it has no column).
struct Place {
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t endColumn = 0;
};

namespace detail {

template <ArgumentName name>
constexpr std::array<std::size_t, codeCount> placesOfName() {
  std::array<std::size_t, codeCount> places{};
  bool named = false;
  for (std::size_t code = 0; code < codeCount; ++code) {
    places[code] = argumentsOfCode[code].indexOf(name.view());
    named = named || places[code] < maxArguments;
  }
  if (!named) throw "no message format names this argument";
  return places;
}

// The place of argument `name` in each code's arguments; maxArguments where
// the code has none of that name.
template <ArgumentName name>
inline constexpr std::array<std::size_t, codeCount> placeOfName = placesOfName<name>();

template <DiagnosticCode code, ArgumentName name>
consteval std::size_t argumentPlace() {
  constexpr std::size_t place = argumentsOfRow(code).indexOf(name.view());
  static_assert(place < maxArguments, "the message format of this code names no such argument");
  return place;
}

}  // namespace detail

struct Diagnostic {
  DiagnosticCode code = DiagnosticCode::checksumMismatch;
  bool afterStop = false;       // on a line the loader never reads, after its stop
  std::int32_t line = 0;        // from 1
  std::int32_t column = 0;      // from 1; 0 where it has no column
  std::int32_t endColumn = 0;   // the last column of what it concerns; 0 where it has no column
  // The message's arguments, in the order of the row's format.
  std::array<std::int64_t, maxArguments> arguments{};

  Severity severity() const { return rowOf(code).severity; }
  std::string_view name() const { return rowOf(code).name; }

  // Argument `name`: 0 where this code's message has none of that name.
  template <ArgumentName name>
  std::int64_t argument() const {
    const std::size_t place = detail::placeOfName<name>[static_cast<std::size_t>(code)];
    return place < maxArguments ? arguments[place] : 0;
  }
  // Sets argument `name`, where this code's message has one.
  template <ArgumentName name>
  void setArgument(std::int64_t value) {
    const std::size_t place = detail::placeOfName<name>[static_cast<std::size_t>(code)];
    if (place < maxArguments) arguments[place] = value;
  }
};

template <DiagnosticCode code, ArgumentName... names>
constexpr Diagnostic makeDiagnostic(Place place, Argument<names>... given) {
  Diagnostic made;
  made.code = code;
  made.line = place.line;
  made.column = place.column;
  made.endColumn = place.column > 0 ? place.endColumn : 0;
  ((made.arguments[detail::argumentPlace<code, names>()] = given.value), ...);
  return made;
}

// The field of a record in which a fault lies.
enum class Field : std::uint8_t { count, dataByte, checksum, offset, value, number, name };

// A `field` argument: the field, and for a data byte its number from 1.
constexpr std::int64_t fieldArgument(Field field, std::int32_t dataByte = 0) {
  return static_cast<std::int64_t>(dataByte) * 8 + static_cast<std::int64_t>(field);
}
constexpr Field fieldOf(std::int64_t argument) { return static_cast<Field>(argument % 8); }
constexpr std::int32_t dataByteOf(std::int64_t argument) { return static_cast<std::int32_t>(argument / 8); }

}  // namespace halvorn::diagnostics
