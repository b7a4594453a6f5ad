// One object file checked for the page in the browser, from bytes in
// memory: the address the loader takes, its verdict and the lines it prints,
// the checker's one list of diagnostics, and the two files the loader would
// write, byte for byte.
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
  // loaded at the address that `addressText` gives, as the loader would.
  void check(std::string_view bytes, std::string_view name, std::string_view addressText);

  // The last check's facts as one JSON object (page_summary.cpp).
  const std::string& summary() const { return summary_; }
  // What NAME.bin and NAME.proc would hold: empty where the load is refused,
  // as the loader leaves them.
  const std::vector<std::uint8_t>& imageFile() const { return image_; }
  const std::vector<std::uint8_t>& tableFile() const { return table_; }

 private:
  std::string summary_;
  std::vector<std::uint8_t> image_;
  std::vector<std::uint8_t> table_;
};

}  // namespace halvorn::web
