// The summary of an image that a load gives: where its code lies, cut at
// its entries, what fix-ups patched, and the store it leaves; as values
// and as text.
#include <algorithm>
#include <string>

#include "checker/message_text.h"
#include "format/record_layout.h"
#include "halvorn/halvorn.h"

namespace halvorn {

namespace {

using checker::appendAddress;
using checker::appendDecimal;

// The code from `first` to `last`, cut at every entry address within it.
std::vector<CodeRange> codeRangesOf(std::int32_t first, std::int32_t last, std::span<const ProcedureEntry> entries) {
  // `first` always opens a range, so code ahead of the lowest entry gets one too, with no entry
  // numbers. An entry at `first` itself needs no second start.
  std::vector<std::int32_t> starts{first};
  for (const ProcedureEntry& entry : entries) {
    if (entry.address > first && entry.address <= last) starts.push_back(entry.address);
  }
  std::sort(starts.begin(), starts.end());
  // Entries may share an address; a start left in twice would give a range that ends before it
  // begins. unique drops neighbours only, hence the sort before it.
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<CodeRange> ranges;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    CodeRange& range = ranges.emplace_back();
    // Each range ends just below the next start: code 100..199 with entries at 100 and 150 gives
    // 100..149 and 150..199.
    range.range = {starts[k], k + 1 < starts.size() ? starts[k + 1] - 1 : last};
    // Entries come by number: the numbers of each range stay in order.
    for (const ProcedureEntry& entry : entries) {
      if (entry.address == starts[k]) range.entries.push_back(entry.number);
    }
  }
  return ranges;
}

void appendRange(std::string& out, const AddressRange& range) {
  appendAddress(out, range.first);
  if (range.last == range.first) return;
  out += "..";
  appendAddress(out, range.last);
}

void appendBytes(std::string& out, std::int64_t count) {
  appendDecimal(out, count);
  out += count == 1 ? " byte" : " bytes";
}

void appendEntry(std::string& out, const ProcedureEntry& entry) {
  out += "entry ";
  appendDecimal(out, entry.number);
  out += ' ';
  // The whole name field is quoted, with any blanks that pad it.
  checker::appendQuoted(out, {entry.name.data(), entry.name.size()});
}

}  // namespace

ImageInfo imageInfo(const LoadResult& result) {
  // Both ends are tested here because they are dereferenced below.
  if (!result.loads || !result.imageFirst || !result.imageLast) {
    throw ArgumentError("result", "the loader refuses its object file: it has no image");
  }
  ImageInfo info;
  const std::int32_t first = *result.imageFirst;
  const std::int32_t pc = *result.imageLast;
  info.image = {first, pc};
  // The image's last position is the byte past the code. With `pc` equal to `first` there is no
  // code, and both `code` and `codeRanges` stay empty.
  if (pc > first) {
    info.code = AddressRange{first, pc - 1};
    info.codeRanges = codeRangesOf(first, pc - 1, result.entries);
  }
  info.fixups = result.fixups;
  // The low byte lands at the address after the high one's.
  for (const FixupPosition& fixup : result.fixups) {
    // A fix-up at `pc` itself counts as past the image: its high byte lies on the last position,
    // its low byte one beyond.
    if (fixup.address + 1 > pc) info.fixupsPastImage.push_back(fixup);
  }
  info.entries = result.entries;
  if (first > 0) info.freeStore.push_back({0, first - 1});
  // Free store is whatever lies outside the image; positions patched by fix-ups past the image are
  // not taken out of it.
  if (pc < MAXSTORE) info.freeStore.push_back({pc + 1, MAXSTORE});
  // maxCodePc is 65535 - 40 = 65495, so a `pc` of 12295 leaves room for 53200 bytes. An image
  // ending above that limit gives 0, not a negative count.
  info.codeRoom = std::max(0, maxCodePc - pc);
  return info;
}

std::string infoText(const ImageInfo& info) {
  std::string out = "image ";
  appendRange(out, info.image);
  out += ": ";
  appendBytes(out, info.image.size());
  out += ", ";
  appendDecimal(out, info.image.size() - 1);
  out += " of code and the byte past it\n";
  for (const CodeRange& range : info.codeRanges) {
    out += "code ";
    appendRange(out, range.range);
    out += ": ";
    appendBytes(out, range.range.size());
    for (const std::int32_t number : range.entries) {
      // Ranges hold only entry numbers, so the name is looked up in `info.entries`; the test below
      // keeps a number not found there from being dereferenced.
      const auto entry = std::find_if(info.entries.begin(), info.entries.end(),
                                      [number](const ProcedureEntry& e) { return e.number == number; });
      out += ", ";
      if (entry != info.entries.end()) appendEntry(out, *entry);
    }
    out += '\n';
  }
  for (const ProcedureEntry& entry : info.entries) {
    appendEntry(out, entry);
    out += " at ";
    appendAddress(out, entry.address);
    out += '\n';
  }
  for (const FixupPosition& fixup : info.fixups) {
    out += "fix-up ";
    appendRange(out, {fixup.address, fixup.address + 1});
    out += ": line ";
    appendDecimal(out, fixup.line);
    // `line` accounts for one of the `count` fix-ups at this address: a count of 3 reads "and 2
    // more".
    if (fixup.count > 1) {
      out += " and ";
      appendDecimal(out, fixup.count - 1);
      out += " more";
    }
    if (fixup.address + 1 > info.image.last) out += ", past the image";
    out += '\n';
  }
  out += "free store ";
  for (std::size_t k = 0; k < info.freeStore.size(); ++k) {
    if (k > 0) out += ", ";
    appendRange(out, info.freeStore[k]);
  }
  // From imageInfo the list is empty only when the image fills the store from 0 to 65535.
  if (info.freeStore.empty()) out += "none";
  out += ": room for ";
  appendBytes(out, info.codeRoom);
  out += " more code\n";
  return out;
}

}  // namespace halvorn
