// A whole load: the record loop over a line reader into an image, every
// record to its step, up to the end record, the end of the file or the
// first refused record; and what came of it, as values. An observer sees
// each console line as the load prints it and, if it asks, each line read
// with its record's facts.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "format/record_layout.h"
#include "loader/line_reader.h"
#include "loader/memory_image.h"
#include "loader/record_decode.h"
#include "loader/record_steps.h"

namespace halvorn {

// The console lines a load prints, kept as values, CR LF not included: at
// most a record's two messages and the load report.
class PrintedLines {
 public:
  static constexpr std::size_t capacity = 3;
  static constexpr std::size_t width = 64;  // the longest a load prints is 55

  // Adds the line that `pieces` make, cut to `width`; gives it.
  std::string_view add(std::initializer_list<std::string_view> pieces);
  std::size_t size() const { return count_; }
  std::string_view operator[](std::size_t index) const {
    return {text_[index].data(), length_[index]};
  }

 private:
  std::array<std::array<char, width>, capacity> text_{};
  std::array<std::size_t, capacity> length_{};
  std::size_t count_ = 0;
};

// What came of a load.
struct LoadOutcome {
  bool LOADERROR = false;       // a record failed: the load is refused
  std::int32_t failedLine = 0;  // the refused record's line number (RECNR), 0 when none
  std::int32_t imageFirst = 0;  // the load address
  std::int32_t imageLast = 0;   // PC when loading ended
  // The image file's bytes and the procedure address table file's, when
  // the load is not refused; the bytes lie in the image loaded into.
  std::span<const std::uint8_t> image;
  ProcedureTableBytes table{};
  PrintedLines printed;
};

// One line as the load read it, for an observer that explains lines.
struct LineRead {
  const LineReader& reader;   // the line, its length, number and whole length
  std::int32_t pcBefore;      // PC as the line found it
  const RecordFacts* facts;   // the record's facts; null for a line that is no record
  bool refused;               // the record the load refuses and stops at
};

template <class Observer>
concept LoadObserver = requires(Observer observer, const LineRead& line, std::string_view text, const char* step) {
  // True when every line must reach the line buffer whole, even one that
  // cannot be a record, and reach lineRead with its record's facts.
  { Observer::explainsLines } -> std::convertible_to<bool>;
  // Each line read, after its record was applied; only when explainsLines.
  observer.lineRead(line);
  // Each console line as the load prints it; `step` names the step that
  // prints it: "LOADP1", "LOADP2", "LOADP4" or "LOAD".
  observer.printed(text, step);
};

// An observer that watches nothing: the lines stay in the outcome.
struct UnwatchedLoad {
  static constexpr bool explainsLines = false;
  void lineRead(const LineRead&) {}
  void printed(std::string_view, const char*) {}
};

namespace detail {

// The message lines of a refused record, from its facts: "Checksum error
// in Pn record " for any fault but the store's, then "Store exhausted in P1
// record " for that one.
void addRefusalLines(const RecordFacts& facts, PrintedLines& printed);
// The load report: the refused record's line, or the program's name (entry 0's).
void addLoadReport(bool refused, std::int32_t line, const MemoryImage& image, PrintedLines& printed);
// The name of the step that applies records of `type`, as a failure report names it.
const char* stepName(char type);

}  // namespace detail

// Loads the object file that `reader` has just been opened on into
// `image`, from `loadAddress` (0..MAXSTORE), with `observer` watching; the
// reader is left where the load stopped, to read on from there.
template <LoadObserver Observer>
LoadOutcome loadObject(LineReader& reader, MemoryImage& image, std::int32_t loadAddress, Observer& observer) {
  image.start(loadAddress);
  LoadOutcome outcome;
  outcome.imageFirst = loadAddress;
  FILESTATUS FSTATUS = FILESTATUS::CORRECT;
  RecordFacts facts;
  do {
    if constexpr (Observer::explainsLines) {
      reader.readEveryLine(FSTATUS);
    } else {
      reader.GETLINE(FSTATUS);
    }
    if (FSTATUS == FILESTATUS::ENDOFFILE) break;  // no line was left to read
    const STRNG& LINE = reader.line();
    const std::int32_t pcBefore = image.pc();
    bool refused = false;
    if (LINE[markColumn] == recordMark) {
      // A watched load makes each record's facts from the fields its step applies.
      switch (LINE[typeColumn]) {
        case codeType: {
          // The data bytes go straight into the store.
          const CodeFields fields = readCodeFields(LINE, pcBefore, image.codeSpace());
          refused = LOADP1(fields, image);
          if constexpr (Observer::explainsLines) {
            const std::uint8_t* bytes = fields.stored ? image.store().data() + pcBefore : nullptr;
            describeCode(LINE, reader.lineLength(), reader.lineNumber(), pcBefore, fields, bytes, facts);
          }
          break;
        }
        case fixupType: {
          const FixupFields fields = readFixupFields(LINE, loadAddress);
          refused = LOADP2(fields, image);
          if constexpr (Observer::explainsLines) {
            describeFixup(LINE, reader.lineLength(), reader.lineNumber(), pcBefore, loadAddress, fields, facts);
          }
          break;
        }
        case entryType: {
          const EntryFields fields = readEntryFields(LINE);
          refused = LOADP4(fields, LINE, image);
          if constexpr (Observer::explainsLines) {
            describeEntry(LINE, reader.lineLength(), reader.lineNumber(), pcBefore, fields, facts);
          }
          break;
        }
        case endType:
          FSTATUS = FILESTATUS::ENDOFFILE;
          if constexpr (Observer::explainsLines) describeEnd(reader.lineNumber(), pcBefore, facts);
          break;
        default: break;  // not a record: counted and passed over
      }
    }
    // An unwatched load makes the facts of the one record it refuses, to word its refusal.
    if (!Observer::explainsLines && refused) {
      decodeRecord(LINE, reader.lineLength(), reader.lineNumber(), pcBefore, loadAddress, facts);
    }
    if (refused) {
      const std::size_t before = outcome.printed.size();
      detail::addRefusalLines(facts, outcome.printed);
      for (std::size_t i = before; i < outcome.printed.size(); ++i) {
        observer.printed(outcome.printed[i], detail::stepName(facts.type));
      }
      FSTATUS = FILESTATUS::CHECKERROR;
    }
    if constexpr (Observer::explainsLines) {
      const bool isRecord = LINE[markColumn] == recordMark && isRecordType(LINE[typeColumn]);
      observer.lineRead({reader, pcBefore, isRecord ? &facts : nullptr, refused});
    }
  } while (FSTATUS != FILESTATUS::ENDOFFILE && FSTATUS != FILESTATUS::CHECKERROR);

  outcome.LOADERROR = FSTATUS == FILESTATUS::CHECKERROR;
  outcome.failedLine = outcome.LOADERROR ? reader.lineNumber() : 0;
  outcome.imageLast = image.pc();
  detail::addLoadReport(outcome.LOADERROR, reader.lineNumber(), image, outcome.printed);
  observer.printed(outcome.printed[outcome.printed.size() - 1], "LOAD");
  if (!outcome.LOADERROR) {
    outcome.image = image.bytes();
    outcome.table = image.procedureTable();
  }
  return outcome;
}

// The same load with nobody watching.
LoadOutcome loadObject(LineReader& reader, MemoryImage& image, std::int32_t loadAddress);

}  // namespace halvorn
