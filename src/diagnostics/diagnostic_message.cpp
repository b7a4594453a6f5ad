/*
 * Turns a diagnostic into its sentence by walking the format of its row. The walk hands literal
 * text, arguments and choices to a writer, which looks each value up by name in the diagnostic and
 * appends it to the caller's string. The marked form runs the same walk and then adds its suffix,
 * so the two wordings cannot drift apart.
 */
#include "diagnostics/diagnostic_message.h"

#include "diagnostics/words.h"

namespace halvorn::diagnostics {

namespace {

// Undoes the packing of `fieldArgument`: data byte 3 is stored as 3 * 8 + 1 = 25, and 25 % 8 gives
// the field, 25 / 8 the number.
void appendField(std::string& out, std::int64_t field) {
  switch (fieldOf(field)) {
    case Field::count: out += "the count"; break;
    case Field::dataByte:
      out += "data byte ";
      appendDecimal(out, dataByteOf(field));
      break;
    case Field::checksum: out += "the checksum"; break;
    case Field::offset: out += "the offset"; break;
    case Field::value: out += "the value"; break;
    case Field::number: out += "the procedure number"; break;
    case Field::name: out += "the name"; break;
  }
}

// "U+" and at least four hexadecimal digits.
void appendCodePoint(std::string& out, std::int64_t value) {
  constexpr char hexDigits[] = "0123456789ABCDEF";
  out += "U+";
  // Grows from four digits to at most six: 0x20AC stays at four, while 0x1F600 has a bit above the
  // fourth digit and becomes "U+1F600".
  int digits = 4;
  while (digits < 6 && (value >> (4 * digits)) != 0) ++digits;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hexDigits[(value >> shift) & 0xF];
}

// Writes a format's text and arguments as the walk hands them on.
class MessageWriter {
 public:
  MessageWriter(std::string& out, const Diagnostic& diagnostic, std::span<const std::string> loaderLines)
      : out_(out), diagnostic_(diagnostic), arguments_(argumentsOfRow(diagnostic.code)), loaderLines_(loaderLines) {}

  void text(std::string_view piece) { out_ += piece; }

  // The type comes from the format, not from the diagnostic, so one value can be written in two
  // ways in the same message.
  void write(std::string_view name, ArgumentType type) {
    const std::int64_t value = valueOf(name);
    switch (type) {
      case ArgumentType::number: appendDecimal(out_, value); break;
      case ArgumentType::byte:
        out_ += '$';
        appendHexByte(out_, static_cast<std::uint8_t>(value));
        break;
      case ArgumentType::address: appendAddress(out_, value); break;
      case ArgumentType::character: appendCharacter(out_, value); break;
      case ArgumentType::field: appendField(out_, value); break;
      case ArgumentType::letter: out_ += static_cast<char>(value); break;
      case ArgumentType::loaderLine:
        // An index outside the span quotes an empty string, so a caller that passes no loader
        // lines gets "" here.
        appendQuoted(out_, value >= 0 && static_cast<std::size_t>(value) < loaderLines_.size()
                               ? std::string_view(loaderLines_[static_cast<std::size_t>(value)])
                               : std::string_view());
        break;
      case ArgumentType::codePoint: appendCodePoint(out_, value); break;
    }
  }

  // Never answers `both`, so just one branch reaches the output. With `equalsOne` a value of 0
  // takes the second branch, which gives the plural "0 characters".
  Branches choose(std::string_view name, bool equalsOne) {
    const std::int64_t value = valueOf(name);
    return (equalsOne ? value == 1 : value != 0) ? Branches::first : Branches::second;
  }

 private:
  std::int64_t valueOf(std::string_view name) const {
    // `indexOf` gives `maxArguments` for an unknown name, one past the array. That cannot happen
    // here, because the names come from the same format that `arguments_` was collected from.
    return diagnostic_.arguments[arguments_.indexOf(name)];
  }

  std::string& out_;
  const Diagnostic& diagnostic_;
  const FormatArguments& arguments_;
  std::span<const std::string> loaderLines_;
};

}  // namespace

void appendMessage(std::string& out, const Diagnostic& diagnostic, std::span<const std::string> loaderLines) {
  MessageWriter writer(out, diagnostic, loaderLines);
  // Every row's format was read when the table was made: it parses.
  (void)FormatWalk<MessageWriter>(rowOf(diagnostic.code).format, writer).run();
}

void appendMarkedMessage(std::string& out, const Diagnostic& diagnostic, std::span<const std::string> loaderLines) {
  appendMessage(out, diagnostic, loaderLines);
  if (diagnostic.afterStop) out += afterStopMark;
}

}  // namespace halvorn::diagnostics
