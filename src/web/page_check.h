// One object file checked for the page in the browser, from bytes in
// memory: the address the loader takes, its verdict and the lines it prints,
// the page that `halvornobjcheck --html` writes for it, and the two files the
// loader would write, byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn::web {

// The load address that the loader takes for the text of its second
// argument: the text's value, or the default where it is no address.
struct TakenAddress {
  std::int32_t value = 0;
  bool given = false;    // the text is an address in the loader's syntax
  bool inRange = false;  // 0..MAXSTORE: else the loader stops before it reads the file
};

TakenAddress takenAddress(std::string_view text);

// `address`, taken for `text`, as the JSON object that the summary holds.
void appendAddressJson(std::string& out, std::string_view text, const TakenAddress& address);

class PageCheck {
 public:
  // Checks `bytes` as the object file `name` (the name the loader prints),
  // loaded at the address that `addressText` gives, as the loader would;
  // `withPage`: the --html page made too.
  void check(std::string_view bytes, std::string_view name, std::string_view addressText, bool withPage = true);

  // The last check's facts as one JSON object.
  const std::string& summary() const { return summary_; }
  // The --html page of the last check, in UTF-8: empty where the address
  // is outside the store, as the loader then reads no line.
  const std::string& page() const { return page_; }
  // What NAME.bin and NAME.proc would hold: empty where the load is refused,
  // as the loader leaves them.
  const std::vector<std::uint8_t>& imageFile() const { return image_; }
  const std::vector<std::uint8_t>& tableFile() const { return table_; }

 private:
  std::string summary_;
  std::string page_;
  std::vector<std::uint8_t> image_;
  std::vector<std::uint8_t> table_;
};

}  // namespace halvorn::web
