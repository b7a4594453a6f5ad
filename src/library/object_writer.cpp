// writeObject and writeImage: object files built from the record layout,
// every argument checked first so that what they write loads and checks
// clean.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "format/record_layout.h"
#include "halvorn/halvorn.h"
#include "library/arguments.h"
#include "library/record_line.h"

namespace halvorn {

namespace {

using library::decimal;

void checkRecordBytes(std::int64_t recordBytes) { library::checkedRange(recordBytes, 1, maxDataBytes, "recordBytes"); }

// `size` code bytes fit the store: above `loadAddress` when given, else
// above address 0, the most room there is. No code fits anywhere.
void checkCodeFits(std::int64_t size, std::optional<std::int32_t> loadAddress, const std::string& argument) {
  if (!loadAddress) {
    if (size > maxCodePc) {
      throw ArgumentError(argument, decimal(size) + " bytes do not fit the store, which holds " + decimal(maxCodePc) +
                                        " above the load address at most");
    }
    return;
  }
  const std::int64_t room = std::max(0, maxCodePc - *loadAddress);
  if (size > 0 && size > room) {
    throw ArgumentError(argument, decimal(size) + " bytes do not fit the store above load address " +
                                      decimal(*loadAddress) + ", which holds " + decimal(room) + " there");
  }
}

void checkEntries(std::span<const EntryPoint> entries, std::int64_t size) {
  std::array<bool, MAXPROC + 1> given{};
  for (const EntryPoint& entry : entries) {
    if (entry.number < 0 || entry.number > MAXPROC) {
      throw ArgumentError("entries", "number " + decimal(entry.number) + " is outside 0.." + decimal(MAXPROC));
    }
    if (given[static_cast<std::size_t>(entry.number)]) {
      throw ArgumentError("entries", "number " + decimal(entry.number) + " is given twice");
    }
    given[static_cast<std::size_t>(entry.number)] = true;
    const std::string which = "entry " + decimal(entry.number) + ": ";
    library::checkName(entry.name, "entries", which);
    if (entry.offset < 0 || entry.offset > size) {
      throw ArgumentError("entries", which + "offset " + decimal(entry.offset) + " lies outside the code's " +
                                         decimal(size) + " bytes");
    }
  }
}

void checkFixups(std::span<const Fixup> fixups, std::int64_t size) {
  for (const Fixup& fixup : fixups) {
    // The image holds the byte past the code, which the last fix-up may
    // patch. Against size - 1, not offset + 1: any offset may be given,
    // INT64_MAX too.
    if (fixup.offset < 0 || fixup.offset > size - 1) {
      throw ArgumentError("fixups", "offset " + decimal(fixup.offset) + ": both bytes must lie in the image, the code's " +
                                        decimal(size) + " bytes and the byte past them");
    }
    if (fixup.value < 0 || fixup.value > 0xFFFF) {
      throw ArgumentError("fixups", "value " + decimal(fixup.value) + " is outside 0..65535");
    }
  }
}

// The records of an object file of checked arguments.
std::string written(std::span<const std::uint8_t> code, std::span<const EntryPoint> entries,
                    std::span<const Fixup> fixups, std::int64_t recordBytes) {
  // An entry's address is the PC at which its record stands: in offset order.
  std::vector<const EntryPoint*> byOffset;
  byOffset.reserve(entries.size());
  for (const EntryPoint& entry : entries) byOffset.push_back(&entry);
  std::stable_sort(byOffset.begin(), byOffset.end(),
                   [](const EntryPoint* a, const EntryPoint* b) { return a->offset < b->offset; });

  std::string out;
  const auto perRecord = static_cast<std::size_t>(recordBytes);
  out.reserve(code.size() * 2 + (code.size() / perRecord + entries.size() + fixups.size() + 2) * 16);
  std::size_t position = 0;
  auto next = byOffset.begin();
  while (true) {
    for (; next != byOffset.end() && static_cast<std::size_t>((*next)->offset) == position; ++next) {
      library::appendEntryRecord(out, static_cast<std::int32_t>((*next)->number), (*next)->name);
      library::appendLineEnd(out);
    }
    if (position == code.size()) break;
    std::size_t end = std::min(code.size(), position + perRecord);
    if (next != byOffset.end()) end = std::min(end, static_cast<std::size_t>((*next)->offset));
    library::appendCodeRecord(out, code.subspan(position, end - position));
    library::appendLineEnd(out);
    position = end;
  }
  for (const Fixup& fixup : fixups) {
    library::appendFixupRecord(out, static_cast<std::int32_t>(fixup.offset), static_cast<std::int32_t>(fixup.value));
    library::appendLineEnd(out);
  }
  library::appendEndRecord(out);
  library::appendLineEnd(out);
  return out;
}

// The entry points that make `entries` for an image of `codeSize` code
// bytes loaded at `address`.
std::vector<EntryPoint> entryPointsOf(std::span<const ProcedureEntry> entries, std::int32_t address,
                                      std::int64_t codeSize) {
  std::vector<EntryPoint> points;
  points.reserve(entries.size());
  for (const ProcedureEntry& entry : entries) {
    const std::int64_t offset = std::int64_t{entry.address} - address;
    if (offset < 0 || offset > codeSize) {
      throw ArgumentError("entries", "entry " + decimal(entry.number) + ": address " + decimal(entry.address) +
                                         " lies outside the image's " + decimal(address) + ".." +
                                         decimal(address + codeSize));
    }
    points.push_back({entry.number, std::string(entry.name.begin(), entry.name.end()), offset});
  }
  return points;
}

}  // namespace

std::string writeObject(ViewOf<std::uint8_t> code, ViewOf<EntryPoint> entries, ViewOf<Fixup> fixups,
                        std::int64_t recordBytes, std::optional<std::int64_t> loadAddress) {
  checkRecordBytes(recordBytes);
  std::optional<std::int32_t> address;
  if (loadAddress) address = library::checkedLoadAddress(*loadAddress);
  const auto size = static_cast<std::int64_t>(code.size());
  checkCodeFits(size, address, "code");
  checkEntries(entries, size);
  checkFixups(fixups, size);
  return written(code, entries, fixups, recordBytes);
}

std::string writeImage(ViewOf<std::uint8_t> image, ViewOf<ProcedureEntry> entries, std::int64_t loadAddress,
                       std::int64_t recordBytes) {
  const std::int32_t address = library::checkedLoadAddress(loadAddress);
  checkRecordBytes(recordBytes);
  if (image.empty()) throw ArgumentError("image", "is empty: an image holds at least the byte past the code");
  const std::span<const std::uint8_t> bytes = image;
  const auto size = static_cast<std::int64_t>(bytes.size()) - 1;
  checkCodeFits(size, address, "image");
  const std::vector<EntryPoint> points = entryPointsOf(entries, address, size);
  checkEntries(points, size);
  // The byte past the code is 0 but where a fix-up set it: the one that
  // sets it here takes the code's last byte as its high byte, or, with no
  // code, reaches past the image.
  std::vector<Fixup> fixups;
  if (const std::uint8_t past = bytes.back(); past != 0) {
    if (size > 0) {
      fixups.push_back({size - 1, bytes[static_cast<std::size_t>(size - 1)] * 256 + past});
    } else if (address < MAXSTORE) {
      fixups.push_back({0, past * 256});
    } else {
      throw ArgumentError("image", "a byte other than 0 alone at " + decimal(address) +
                                       ": only a fix-up sets it, whose low byte would lie past the store");
    }
  }
  return written(bytes.first(static_cast<std::size_t>(size)), points, fixups, recordBytes);
}

}  // namespace halvorn
