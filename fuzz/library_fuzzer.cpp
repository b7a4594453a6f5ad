// The library on arbitrary input. First byte even: halvorn::load on the
// rest as an object file, at a load address from the next three bytes
// (beyond 65535 too); the call must return a result or an argument error,
// never end the process; a visit of its records sees what the load keeps,
// and an image that loads is written again to the same image and table.
// First byte 1 modulo 4: writeObject on code, entries and fix-ups drawn
// from the rest; whatever it writes must load back, wherever the code
// fits, to the code with the fix-ups applied, with every entry in place and
// no diagnostic at all. 3 modulo 4: one record of each kind written from
// drawn fields, which the loader reads without a fault of form.
#include <halvorn/halvorn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

// The input read from the front, zeros once it runs out.
class Draw {
 public:
  Draw(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t word() { return byte() | byte() << 8; }
  std::vector<std::uint8_t> bytes(std::size_t count) {
    std::vector<std::uint8_t> out;
    while (out.size() < count && at_ < size_) out.push_back(data_[at_++]);
    return out;
  }
  std::string_view rest() const { return {reinterpret_cast<const char*>(data_ + at_), size_ - at_}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The records that a visit sees are those the load keeps, and its result
// the same but for them; an image that loads is written again to the same
// image and table (but the one image no object file gives: a single byte
// other than zero).
void visitAndWriteAgain(std::string_view object, std::int64_t address, const halvorn::LoadResult& kept) {
  std::size_t seen = 0;
  halvorn::LoadResult visited = halvorn::visitRecords(
      object, [&](const halvorn::Record& record) {
        require(seen < kept.records.size() && record == kept.records[seen], "a visit saw another record");
        ++seen;
      },
      address, "fuzz.obj");
  require(seen == kept.records.size(), "a visit missed records");
  visited.records = kept.records;
  require(visited == kept, "a visit's result differs from the load's");
  if (!kept.loads) return;
  std::string again;
  try {
    again = halvorn::writeImage(kept.image, kept.entries, address);
  } catch (const halvorn::ArgumentError&) {
    require(kept.image.size() == 1 && kept.image[0] != 0, "an image that loads could not be written again");
    return;
  }
  const halvorn::LoadResult reloaded = halvorn::load(again, address, "again.obj", halvorn::Records::drop);
  require(reloaded.image == kept.image && reloaded.table == kept.table, "an image written again loads to another");
}

// One record of each kind written from drawn fields, then loaded: each
// line the writer accepts the loader accepts too, with its checksum.
void writeRecords(Draw& draw) {
  const std::int64_t number = draw.byte() % 104;
  const std::vector<std::uint8_t> name = draw.bytes(draw.byte() % 10);
  const std::vector<std::uint8_t> code = draw.bytes(draw.byte() % 66);
  const std::int64_t offset = draw.word() % 70;
  const std::int64_t value = draw.word() | static_cast<std::int64_t>(draw.byte() == 0xFF) << 16;
  std::string object;
  try {
    object = halvorn::entryRecord(number, std::string(name.begin(), name.end())) + "\r\n" +
             halvorn::codeRecord(code) + "\r\n" + halvorn::fixupRecord(offset, value) + "\r\n" +
             halvorn::endRecord() + "\r\n";
  } catch (const halvorn::ArgumentError&) {
    return;
  }
  const halvorn::LoadResult result = halvorn::load(object, 0, "records.obj");
  for (const halvorn::Diagnostic& diagnostic : result.diagnostics) {
    require(diagnostic.kind != halvorn::DiagnosticCode::checksumMismatch &&
                diagnostic.kind != halvorn::DiagnosticCode::notHex,
            "a written record is malformed");
  }
}

void loadAnyBytes(Draw& draw) {
  const std::int64_t address = draw.word() | static_cast<std::int64_t>(draw.byte() & 1) << 16;
  try {
    const halvorn::LoadResult result = halvorn::load(draw.rest(), address, "fuzz.obj");
    require(address <= 65535, "a load address past the store was taken");
    require(!result.loaderOutput.empty(), "the loader printed nothing");
    require(result.loads == !result.image.empty(), "an image without a load, or a load without one");
    require(result.table.size() == (result.loads ? 200u : 0u), "a table of the wrong size");
    require(result.failedLine.has_value() == !result.loads, "a failed line without a refusal");
    require(!result.loads || result.imageLast.value() - address + 1 == static_cast<std::int64_t>(result.image.size()),
            "the image's last address disagrees with its size");
    visitAndWriteAgain(draw.rest(), address, result);
  } catch (const halvorn::ArgumentError&) {
    require(address > 65535, "a load address in the store was refused");
  }
}

void writeAndLoadBack(Draw& draw) {
  const std::int64_t recordBytes = static_cast<std::int64_t>(draw.byte() % 66);  // past 1..63 on both sides
  const std::vector<std::uint8_t> code = draw.bytes(draw.word() % 2048);
  const auto size = static_cast<std::int64_t>(code.size());
  std::vector<halvorn::EntryPoint> entries(draw.byte() % 8);
  for (halvorn::EntryPoint& entry : entries) {
    entry.number = draw.byte() % 104;
    const std::vector<std::uint8_t> name = draw.bytes(draw.byte() % 10);
    entry.name.assign(name.begin(), name.end());
    entry.offset = static_cast<std::int64_t>(draw.word()) % (size + 2);
  }
  std::vector<halvorn::Fixup> fixups(draw.byte() % 8);
  for (halvorn::Fixup& fixup : fixups) {
    fixup.offset = static_cast<std::int64_t>(draw.word()) % (size + 1);
    fixup.value = draw.word() | static_cast<std::int64_t>(draw.byte() == 0xFF) << 16;
  }
  std::string object;
  try {
    object = halvorn::writeObject(code, entries, fixups, recordBytes);
  } catch (const halvorn::ArgumentError&) {
    return;  // the library's own tests hold each refusal to its cause
  }
  const std::int64_t address = static_cast<std::int64_t>(draw.word()) % (65495 - size + 1);
  const halvorn::LoadResult result = halvorn::load(object, address);
  require(result.loads, "a written object file is refused");
  require(result.diagnostics.empty(), "the checker finds fault with a written object file");
  // The code and the byte past it, which a fix-up at the last offset sets.
  std::vector<std::uint8_t> image = code;
  image.push_back(0);
  for (const halvorn::Fixup& fixup : fixups) {
    image[static_cast<std::size_t>(fixup.offset)] = static_cast<std::uint8_t>(fixup.value >> 8);
    image[static_cast<std::size_t>(fixup.offset) + 1] = static_cast<std::uint8_t>(fixup.value);
  }
  require(result.image == image, "the image is not the code with its fix-ups");
  require(result.entries.size() == entries.size(), "an entry went missing");
  for (const halvorn::EntryPoint& entry : entries) {
    const auto at = static_cast<std::size_t>(2 * entry.number);
    require((result.table[at] | result.table[at + 1] << 8) == address + entry.offset, "an entry at the wrong address");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Draw draw(data, size);
  switch (draw.byte() % 4) {
    case 0: case 2: loadAnyBytes(draw); break;
    case 1: writeAndLoadBack(draw); break;
    default: writeRecords(draw); break;
  }
  return 0;
}
