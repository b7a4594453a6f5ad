// The decode alone, on any record line at any PC and load address: the
// facts that every face reads agree with the fields that the record steps
// apply to an image, and say only what the image shows. Input: two bytes of
// load address and three of PC (low byte first, PC up to $1FFFF, past the
// store as after the loader's stop), then the line, its first 132
// characters taken as the line reader leaves them: column 1 the record mark
// and column 2 a record type, every column past its end NUL.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "format/record_layout.h"
#include "loader/memory_image.h"
#include "loader/record_decode.h"
#include "loader/record_steps.h"

namespace {

using namespace halvorn;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  const std::int32_t loadAddress = data[0] | (data[1] << 8);
  const std::int32_t pc = (data[2] | (data[3] << 8) | (data[4] << 16)) & 0x1FFFF;
  const std::string_view text(reinterpret_cast<const char*>(data) + 5, std::min<std::size_t>(size - 5, MAXLINE));
  if (text[0] != recordMark || !isRecordType(text[1])) return 0;
  STRNG LINE{};
  std::copy(text.begin(), text.end(), LINE.begin() + 1);
  const auto length = static_cast<std::int32_t>(text.size());

  RecordFacts facts;
  decodeRecord(LINE, length, 7, pc, loadAddress, facts);
  require(facts.line == 7 && facts.type == text[1], "the facts name the line and its type");
  bool storeFault = false;
  bool otherFault = false;
  for (const diagnostics::Diagnostic& fault : facts.faultList()) {
    (exhaustsStore(fault) ? storeFault : otherFault) = true;
    if (fault.column == 0) continue;
    require(fault.column >= 1 && fault.column <= fault.endColumn && fault.endColumn <= MAXLINE,
            "a fault's columns lie in the line buffer");
    require(fault.line == 7 && fault.severity() == Severity::error && !fault.afterStop,
            "a fault is an error of its line, marked by no one yet");
  }
  if (facts.decoded) {
    const std::int32_t count = facts.type == codeType ? facts.byteCount + 1 : 0;
    require(facts.lastColumn == lastRecordColumn(facts.type, count) && facts.lastColumn <= length,
            "a decoded record ends at its checksum's last column, within the line");
    require(facts.checksumFound >= 0 && facts.checksumExpected >= 0, "a decoded record has both checksums");
  }

  // The image holds the store: too large for the stack, and zero each time.
  const auto image = std::make_unique<MemoryImage>();
  image->start(loadAddress);
  image->placeCode(pc);
  bool refused = false;
  bool checksumRefused = false;
  bool storeRefused = false;
  switch (facts.type) {
    case codeType: {
      const CodeFields fields = readCodeFields(LINE, pc, {});
      checksumRefused = fields.checksumFails();
      storeRefused = fields.exhaustsStore();
      refused = LOADP1(readCodeFields(LINE, image->pc(), image->codeSpace()), *image);
      break;
    }
    case fixupType:
      checksumRefused = readFixupFields(LINE, loadAddress).refused();
      refused = LOADP2(readFixupFields(LINE, image->loadAddress()), *image);
      break;
    case entryType:
      checksumRefused = readEntryFields(LINE).refused();
      refused = LOADP4(readEntryFields(LINE), LINE, *image);
      break;
    default: break;
  }
  require(facts.pcAfter == image->pc(), "the facts leave PC where the step does");
  require(storeFault == storeRefused && otherFault == checksumRefused, "the facts fault what the fields refuse");
  require((facts.faultCount > 0) == refused, "a record has faults exactly when the step refuses it");
  if (refused) return 0;
  // A record the loader takes put into the image exactly what its facts say.
  const auto& store = image->store();
  if (facts.type == codeType || facts.type == fixupType) {
    require(std::equal(facts.bytes.begin(), facts.bytes.begin() + facts.byteCount,
                       store.begin() + (facts.type == codeType ? pc : facts.address)),
            "the image holds the record's bytes where its facts place them");
  }
  if (facts.type == entryType) {
    const PROCINFO& entry = image->procedures()[static_cast<std::size_t>(facts.entryNumber)];
    require(entry.PROCADDRESS == pc && std::equal(facts.entryName.begin(), facts.entryName.end(),
                                                  entry.PROCNAME.begin() + 1),
            "the table holds the entry its facts name");
  }
  return 0;
}
