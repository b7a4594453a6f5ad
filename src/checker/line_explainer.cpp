/*
 * Passes decoded records to one report and warns about suspicious text, repeated entries and lines
 * that nearly are records. lineAfterStop decodes a line itself and explain takes a record already
 * decoded; both go on through afterRecord, which keeps the entries and fixups. pc_ runs from
 * record to record, so lines must come in file order, and finish belongs after the last one.
 */
#include "checker/line_explainer.h"

#include "format/record_layout.h"

namespace halvorn::checker {

namespace {

using diagnostics::arg;
using diagnostics::makeDiagnostic;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperCaseLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

LineExplainer::LineExplainer(Report& records, Report& warnings, EntryTable& entries, FixupTracker& fixups,
                             std::int32_t loadAddress, std::vector<std::string>& loaderOutput, Report* lineReader)
    : records_(records),
      warnings_(warnings),
      lineReader_(lineReader),
      entries_(entries),
      fixups_(fixups),
      loadAddress_(loadAddress),
      loaderOutput_(loaderOutput),
      pc_(loadAddress) {}

// The line's text is handed over first, even for a line that is then passed over, so a report has
// it before any diagnostic about it. Decoding starts from the current pc_, which explain then
// moves on.
void LineExplainer::lineAfterStop(const LineReader& reader) {
  if (lineReader_ != nullptr) [[unlikely]] lineReader_->lineRead(reader.lineNumber(), keptLine(reader));
  const STRNG& LINE = reader.line();
  if (LINE[markColumn] != recordMark || !isRecordType(LINE[typeColumn])) return passedOver(reader);
  decodeRecord(LINE, reader.lineLength(), reader.lineNumber(), pc_, loadAddress_, record_);
  explain(reader, record_);
}

inline void LineExplainer::afterRecord(const LineReader& reader, const RecordFacts& record) {
  const std::int32_t line = record.line;
  // An end record leaves only its line number; text after it brings no warning here.
  if (record.type == endType) {
    endLine_ = line;
    return;
  }
  const std::int32_t last = record.lastColumn;
  const std::int64_t fullLength = reader.fullLength();
  if (last > 0 && fullLength > last) {
    // With the record ending in column 72 and a full length of 80, the place is columns 73 to 80
    // and the count is 8.
    const diagnostics::Place place{line, last + 1, static_cast<std::int32_t>(fullLength)};
    if (fullLength > MAXLINE) {
      warn(makeDiagnostic<DiagnosticCode::textPastColumn132>(place, arg<"characters">(fullLength - last),
                                                             arg<"past">(fullLength - MAXLINE),
                                                             arg<"lineEnd">(MAXLINE)));
    } else {
      warn(makeDiagnostic<DiagnosticCode::textAfterChecksum>(place, arg<"characters">(fullLength - last)));
    }
  }
  // Text after a faulty record is still warned about above, but its entry or fixup is not taken
  // over. The entry number below is used as an index unchecked and relies on this test.
  if (record.faultCount > 0) return;
  if (record.type == entryType) {
    const auto number = static_cast<std::size_t>(record.entryNumber);
    if (entryLines_[number] != 0) {
      warn(makeDiagnostic<DiagnosticCode::procedureTwice>({line}, arg<"number">(record.entryNumber),
                                                          arg<"earlier">(entryLines_[number])));
    }
    entryLines_[number] = line;
    // The entries are the loader's: only those it set before its stop.
    if (afterStop_) return;
    entries_.set[number] = true;
    entries_.line[number] = line;
    entries_.address[number] = record.entryAddress;
    entries_.name[number] = record.entryName;
  } else if (record.type == fixupType && record.lastAddress > pc_) {
    // Past the code so far: only the end of the object tells whether the
    // image reaches it (after the stop, the image the loader would make had
    // the refused record been right).
    fixups_.note(record.address, line);
  }
}

void LineExplainer::explain(const LineReader& reader, const RecordFacts& record) {
  // Must precede afterRecord, which compares a fixup's last address with pc_.
  pc_ = record.pcAfter;
  if (record.faultCount > 0 && repeatsStoreFault(record)) [[unlikely]] {
    // The store check comes last, so it is the record's last fault.
    if (&record != &record_) record_ = record;
    // If this was the only fault, the count drops to zero: the record is reported as faultless and
    // afterRecord treats it as such.
    --record_.faultCount;
    records_.record(record_, afterStop_);
    return afterRecord(reader, record_);
  }
  records_.record(record, afterStop_);
  afterRecord(reader, record);
}

bool LineExplainer::repeatsStoreFault(const RecordFacts& record) {
  if (record.faultCount == 0 || !exhaustsStore(record.faults[static_cast<std::size_t>(record.faultCount - 1)])) {
    return false;
  }
  if (storeExhaustedLine_ == 0) {
    storeExhaustedLine_ = record.line;
    return false;
  }
  ++storeExhaustedAgain_;
  lastStoreExhausted_ = record.line;
  return true;
}

void LineExplainer::finish() {
  if (storeExhaustedAgain_ == 0) return;
  // Only lines read on after the stop can repeat the cause that stopped the loader.
  warn(makeDiagnostic<DiagnosticCode::storeExhaustedLater>({storeExhaustedLine_}, arg<"records">(storeExhaustedAgain_),
                                                            arg<"last">(lastStoreExhausted_)));
  // A second call then adds no second warning.
  storeExhaustedAgain_ = 0;
}

// Gives at most one warning, for the first near miss that fits; any other line is passed over
// silently.
void LineExplainer::passedOver(const LineReader& reader) {
  const STRNG& LINE = reader.line();
  const char first = LINE[markColumn];
  const char second = LINE[typeColumn];
  if (first == 'p' && isRecordType(second)) {
    // The mark and the type.
    warn(makeDiagnostic<DiagnosticCode::lowerCaseP>({reader.lineNumber(), markColumn, typeColumn}));
  } else if (first == recordMark && reader.lineLength() >= typeColumn &&
             (isDigit(second) || isUpperCaseLetter(second))) {
    // A mistyped record type; a word that starts with P ("Program") is text.
    warn(makeDiagnostic<DiagnosticCode::notARecordType>({reader.lineNumber(), typeColumn, typeColumn},
                                                        arg<"type">(second)));
  } else if (first == ' ' || first == '\t') {
    std::int32_t column = markColumn;
    // On a line of blanks alone this stops at the last column, itself a blank, so the mark test
    // below fails.
    while (column < reader.lineLength() &&
           (LINE[static_cast<std::size_t>(column)] == ' ' || LINE[static_cast<std::size_t>(column)] == '\t')) {
      ++column;
    }
    const char mark = LINE[static_cast<std::size_t>(column)];
    // The bound on column keeps the look at the next character inside the line.
    if ((mark == recordMark || mark == 'p') && column < MAXLINE &&
        isRecordType(LINE[static_cast<std::size_t>(column + 1)])) {
      warn(makeDiagnostic<DiagnosticCode::blanksBeforeType>({reader.lineNumber(), column, column + 1}));
    }
  }
}


}  // namespace halvorn::checker
