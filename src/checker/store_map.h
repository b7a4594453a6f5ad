// What one object file puts where in the store, for the faces that draw it
// (the HTML page's memory map, the text report's --map lines): each code
// record's range, each fix-up's position, each procedure entry, the load
// address, the image, the positions the loader keeps free at the top, and
// the place of each fault that has one. Bounded whatever the file holds:
// code ranges never overlap within the store (PC only grows), fix-ups are
// kept one per position, entries one per number, and the faults outside the
// store one per kind at its edge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "checker/explanation.h"
#include "format/loader_limits.h"
#include "format/record_layout.h"

namespace halvorn::checker {

// How the loader took a record: applied, refused (the record it stops at),
// or never read, after its stop.
enum class MarkState : std::uint8_t { applied, refused, afterStop };

// The positions the loader keeps free above the code: the store check's.
constexpr std::int32_t firstFreePosition = maxCodePc + 1;

struct CodeMark {
  std::int32_t first;  // the store positions of the record's data bytes, within the store
  std::int32_t last;
  std::int32_t line;
  MarkState state;
  bool faulty;  // the record has a fault (after the stop too)
  bool reachesPast;  // its bytes go on past the store's last position
};

struct FixupMark {
  std::int32_t position;  // its high byte's; the low byte's is the next
  std::int32_t line;      // the first fix-up of the position
  std::int32_t lastLine;  // the last one, whose value the store keeps
  std::int32_t count;
  std::uint8_t high;      // the last one's value
  std::uint8_t low;
  MarkState state;        // the last one's
  bool faulty;
};

struct EntryMark {
  std::int32_t number;
  std::int32_t address;   // past the store for one after the stop that PC took past it
  std::int32_t position;  // where it is drawn: its address, within the store
  std::int32_t line;
  std::array<char, SHLEN> name;
  MarkState state;
};

// A fault or warning that has a place in the store, or at its edge.
struct PlacedFault {
  std::int32_t position;  // within the store
  std::int32_t line;      // the first of them
  std::int32_t count;     // those of the same kind at the edge, counted together
  DiagnosticCode code;
  bool atEdge;    // the place lies past the store's last position
  bool afterStop;
};

class StoreMap {
 public:
  // Forgets an earlier file: the map of a file checked at `loadAddress`.
  void clear(std::int32_t loadAddress);
  void add(const RecordExplanation& record, bool afterStop);
  // A warning or a note: those with a place in the store are marked.
  void add(const Diagnostic& warning);
  // The file's end: the image the loader writes, when it loads.
  void end(const FileVerdict& verdict);

  std::int32_t loadAddress() const { return loadAddress_; }
  bool loads() const { return loads_; }
  std::int32_t imageFirst() const { return imageFirst_; }
  std::int32_t imageLast() const { return imageLast_; }
  // PC as the records that the loader applied leave it.
  std::int32_t pcReached() const { return pcReached_; }
  // In store order.
  const std::vector<CodeMark>& code() const { return code_; }
  // In the order their positions were first fixed up.
  const std::vector<FixupMark>& fixups() const { return fixups_; }
  // By number, those before the stop first.
  const std::vector<EntryMark>& entries() const { return entries_; }
  const std::vector<PlacedFault>& faults() const { return faults_; }

 private:
  void addCode(const RecordExplanation& record, MarkState state);
  void addFixup(const RecordExplanation& record, MarkState state);
  void addEntry(const RecordExplanation& record, MarkState state);
  void place(std::int64_t position, std::int32_t line, DiagnosticCode code, bool afterStop);
  // The fix-up mark of store position `position`, or -1.
  std::int32_t& fixupAt(std::int32_t position);

  std::int32_t loadAddress_ = 0;
  bool loads_ = false;
  std::int32_t imageFirst_ = 0;
  std::int32_t imageLast_ = 0;
  std::int32_t pcReached_ = 0;
  std::vector<CodeMark> code_;
  std::vector<FixupMark> fixups_;
  // The fix-up mark of every store position, or -1; reset through fixups_.
  // In blocks of 256 positions, each made at the first fix-up into it, so
  // that a map of few fix-ups touches little memory.
  static constexpr std::int32_t blockSize = 256;
  std::array<std::unique_ptr<std::array<std::int32_t, blockSize>>, (MAXSTORE + 1) / blockSize> fixupAt_;
  // The last entry of each number that the loader applied, and the last
  // one it did not (refused, or after its stop); `line` 0 for none.
  std::array<EntryMark, MAXPROC + 1> applied_{};
  std::array<EntryMark, MAXPROC + 1> notApplied_{};
  std::vector<EntryMark> entries_;
  std::vector<PlacedFault> faults_;
  std::vector<std::size_t> edgeFaults_;  // those of faults_ at the edge
};

}  // namespace halvorn::checker
