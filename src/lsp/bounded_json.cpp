#include "lsp/bounded_json.h"

#include <string>

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

// A first pass that builds nothing: it counts values and depth and stops
// at the first bound passed, before the tree is built.
class BoundsCheck final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t&) override { return value(); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    syntaxError = true;
    return false;
  }

  bool syntaxError = false;

 private:
  bool value() { return ++values_ <= MAXJSONVALUES; }
  bool open() { return value() && ++depth_ <= MAXJSONDEPTH; }
  bool close() {
    --depth_;
    return true;
  }

  std::size_t values_ = 0;
  std::size_t depth_ = 0;
};

}  // namespace

Parsed parseBounded(std::string_view body, Json& value) {
  BoundsCheck bounds;
  if (!Json::sax_parse(body, &bounds)) return bounds.syntaxError ? Parsed::NOTJSON : Parsed::TOOLARGE;
  value = Json::parse(body, nullptr, false);
  return value.is_discarded() ? Parsed::NOTJSON : Parsed::JSON;
}

}  // namespace halvorn::lsp
