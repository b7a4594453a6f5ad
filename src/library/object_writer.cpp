// writeObject: an object file built from the record layout, every argument
// checked first so that what it writes loads and checks clean.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "format/checksum_rule.h"
#include "format/record_layout.h"
#include "halvorn/halvorn.h"
#include "library/record_line.h"

namespace halvorn {

namespace {

using library::RecordLine;

// The characters that end a line, or the object file, wherever they stand.
constexpr std::string_view lineEnders("\r\n\x1a", 3);

std::string number(std::int64_t value) { return std::to_string(value); }

void checkArguments(std::span<const std::uint8_t> code, std::span<const EntryPoint> entries,
                    std::span<const Fixup> fixups, std::int64_t recordBytes) {
  if (recordBytes < 1 || recordBytes > maxDataBytes) {
    throw ArgumentError("recordBytes", number(recordBytes) + " is outside 1.." + number(maxDataBytes));
  }
  // Loaded at 0, the code may reach the highest PC a code record may leave.
  const auto size = static_cast<std::int64_t>(code.size());
  if (size > maxCodePc) {
    throw ArgumentError("code", number(size) + " bytes do not fit the store, which holds " + number(maxCodePc) +
                                    " above the load address at most");
  }
  std::array<bool, MAXPROC + 1> given{};
  for (const EntryPoint& entry : entries) {
    const std::string which = "entry " + number(entry.number);
    if (entry.number < 0 || entry.number > MAXPROC) {
      throw ArgumentError("entries", "number " + number(entry.number) + " is outside 0.." + number(MAXPROC));
    }
    if (given[static_cast<std::size_t>(entry.number)]) {
      throw ArgumentError("entries", "number " + number(entry.number) + " is given twice");
    }
    given[static_cast<std::size_t>(entry.number)] = true;
    if (entry.name.size() > SHLEN) {
      throw ArgumentError("entries", which + ": the name holds " + number(static_cast<std::int64_t>(entry.name.size())) +
                                         " bytes, more than " + number(SHLEN));
    }
    // Each of them would end the record's line, or the file, inside the name.
    if (entry.name.find_first_of(lineEnders) != std::string::npos) {
      throw ArgumentError("entries", which + ": the name holds a CR, LF or Ctrl-Z");
    }
    if (entry.offset < 0 || entry.offset > size) {
      throw ArgumentError("entries", which + ": offset " + number(entry.offset) + " lies outside the code's " +
                                         number(size) + " bytes");
    }
  }
  for (const Fixup& fixup : fixups) {
    // Against size - 2, not offset + 1: any offset may be given, INT64_MAX too.
    if (fixup.offset < 0 || fixup.offset > size - 2) {
      throw ArgumentError("fixups", "offset " + number(fixup.offset) + ": both bytes must lie in the code's " +
                                        number(size) + " bytes");
    }
    if (fixup.value < 0 || fixup.value > 0xFFFF) {
      throw ArgumentError("fixups", "value " + number(fixup.value) + " is outside 0..65535");
    }
  }
}

void writeCodeRecord(std::string& out, std::span<const std::uint8_t> bytes) {
  // The count covers the data bytes and the checksum byte together.
  const auto count = static_cast<std::int32_t>(bytes.size()) + 1;
  RecordLine line(out, codeType, lastRecordColumn(codeType, count));
  line.field(codeCountColumn, count);
  for (std::int32_t k = 1; k < count; ++k) line.field(codeByteColumn(k), bytes[static_cast<std::size_t>(k - 1)]);
  line.field(codeChecksumColumn(count), checksumFor(line.sum()));
}

void writeEntryRecord(std::string& out, const EntryPoint& entry) {
  RecordLine line(out, entryType, lastRecordColumn(entryType, 0));
  line.field(entryNumberColumn, static_cast<std::int32_t>(entry.number));
  std::string name = entry.name;
  name.resize(SHLEN, ' ');
  line.text(entryNameColumn, name);
  line.field(entryChecksumColumn, checksumFor(line.sum()));
}

void writeFixupRecord(std::string& out, const Fixup& fixup) {
  RecordLine line(out, fixupType, lastRecordColumn(fixupType, 0));
  line.field(fixupOffsetHighColumn, static_cast<std::int32_t>(fixup.offset / 256));
  line.field(fixupOffsetLowColumn, static_cast<std::int32_t>(fixup.offset % 256));
  line.field(fixupValueHighColumn, static_cast<std::int32_t>(fixup.value / 256));
  line.field(fixupValueLowColumn, static_cast<std::int32_t>(fixup.value % 256));
  line.field(fixupChecksumColumn, checksumFor(line.sum()));
}

}  // namespace

std::string writeObject(std::span<const std::uint8_t> code, std::span<const EntryPoint> entries,
                        std::span<const Fixup> fixups, std::int64_t recordBytes) {
  checkArguments(code, entries, fixups, recordBytes);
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
      writeEntryRecord(out, **next);
    }
    if (position == code.size()) break;
    std::size_t end = std::min(code.size(), position + perRecord);
    if (next != byOffset.end()) end = std::min(end, static_cast<std::size_t>((*next)->offset));
    writeCodeRecord(out, code.subspan(position, end - position));
    position = end;
  }
  for (const Fixup& fixup : fixups) writeFixupRecord(out, fixup);
  { RecordLine end(out, endType, lastRecordColumn(endType, 0)); }
  return out;
}

}  // namespace halvorn
