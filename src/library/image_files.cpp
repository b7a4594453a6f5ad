// The image file and the procedure address table file read back: the bytes
// the loader writes into them, taken as it writes them.
#include <string>

#include "format/record_layout.h"
#include "halvorn/halvorn.h"
#include "library/arguments.h"
#include "library/path_file.h"

namespace halvorn {

namespace {

using library::decimal;

constexpr std::size_t tableBytes = 2 * tableEntries;

// `cut`: the bytes of a file read no further than one past the most an
// image file holds, which may be longer.
Image imageOf(std::span<const std::uint8_t> bytes, std::int64_t loadAddress, const std::string& argument,
              bool cut = false) {
  const std::int32_t address = library::checkedLoadAddress(loadAddress);
  // The byte past the code, and as much code as a code record may place.
  const std::int64_t most = address <= maxCodePc ? maxCodePc - address + 1 : 1;
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size == 0) throw ArgumentError(argument, "holds no byte: an image file holds at least the byte past the code");
  if (size > most) {
    const std::string held = cut ? "more than " + decimal(most) : decimal(size);
    throw ArgumentError(argument, "holds " + held + " bytes: an image file for load address " +
                                      decimal(address) + " holds at most " + decimal(most));
  }
  return {address, address + static_cast<std::int32_t>(size) - 1, {bytes.begin(), bytes.end()}};
}

TableAddresses tableOf(std::span<const std::uint8_t> bytes, const std::string& argument, bool cut = false) {
  if (bytes.size() != tableBytes) {
    const bool more = cut && bytes.size() > tableBytes;
    throw ArgumentError(argument, "holds " + (more ? "more than " + decimal(tableBytes) : decimal(static_cast<std::int64_t>(bytes.size()))) +
                                      " bytes: a procedure address table file holds " + decimal(tableBytes));
  }
  TableAddresses addresses{};
  // Low byte first, as the loader writes them.
  for (std::size_t number = 0; number < tableEntries; ++number) {
    addresses[number] = bytes[2 * number] | bytes[2 * number + 1] << 8;
  }
  return addresses;
}

std::span<const std::uint8_t> asBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

Image readImage(ViewOf<std::uint8_t> bytes, std::int64_t loadAddress) { return imageOf(bytes, loadAddress, "bytes"); }

Image readImageFile(const std::filesystem::path& path, std::int64_t loadAddress) {
  (void)library::checkedLoadAddress(loadAddress);
  return imageOf(asBytes(library::readWhole(path, MAXSTORE + 1)), loadAddress, "path", true);
}

TableAddresses readTable(ViewOf<std::uint8_t> bytes) { return tableOf(bytes, "bytes"); }

TableAddresses readTableFile(const std::filesystem::path& path) {
  return tableOf(asBytes(library::readWhole(path, tableBytes)), "path", true);
}

}  // namespace halvorn
