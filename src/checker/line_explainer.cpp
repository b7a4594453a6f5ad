#include "checker/line_explainer.h"

#include "loader/record_layout.h"

namespace halvorn::checker {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperCaseLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

LineExplainer::LineExplainer(Report& report, EntryTable& entries, FixupTracker& fixups, Report* lineReader)
    : report_(report), lineReader_(lineReader), entries_(entries), fixups_(fixups) {}

void LineExplainer::lineDone(const LoaderState& state, std::int32_t pcBefore) {
  explain(state, pcBefore);
  // The loader stops after a refused record; the lines after it are read on.
  if (state.FSTATUS == FILESTATUS::CHECKERROR) afterStop_ = true;
}

void LineExplainer::lineAfterStop(const LoaderState& state) { explain(state, pc_); }

void LineExplainer::explain(const LoaderState& state, std::int32_t pcBefore) {
  if (lineReader_ != nullptr) [[unlikely]] lineReader_->lineRead(state.RECNR, keptLine(state));
  if (state.LINE[MARKCOLUMN] != RECORDMARK || !isRecordType(state.LINE[TYPECOLUMN])) {
    passedOver(state);
    return;
  }
  decodeRecord(state, pcBefore, record_);
  pc_ = record_.pcAfter;
  dropRepeatedStoreFault();
  report_.record(record_, afterStop_);
  afterRecord(state);
}

void LineExplainer::dropRepeatedStoreFault() {
  if (record_.faultCount == 0 || !exhaustsStore(record_.faults[static_cast<std::size_t>(record_.faultCount - 1)])) {
    return;
  }
  if (storeExhaustedLine_ == 0) {
    storeExhaustedLine_ = record_.line;
    return;
  }
  // The store check comes last, so it is the record's last fault.
  --record_.faultCount;
  ++storeExhaustedAgain_;
  lastStoreExhausted_ = record_.line;
}

void LineExplainer::finish() {
  if (storeExhaustedAgain_ == 0) return;
  // Only lines read on after the stop can repeat the cause that stopped the loader.
  warn({WarningKind::STOREEXHAUSTEDLATER, storeExhaustedLine_, 0, storeExhaustedAgain_, lastStoreExhausted_});
  storeExhaustedAgain_ = 0;
}

void LineExplainer::passedOver(const LoaderState& state) {
  const char first = state.LINE[MARKCOLUMN];
  const char second = state.LINE[TYPECOLUMN];
  if (first == 'p' && isRecordType(second)) {
    warn({WarningKind::LOWERCASEP, state.RECNR, MARKCOLUMN});
  } else if (first == RECORDMARK && state.LINELENGTH >= TYPECOLUMN &&
             (isDigit(second) || isUpperCaseLetter(second))) {
    // A mistyped record type; a word that starts with P ("Program") is text.
    warn({WarningKind::UNKNOWNTYPE, state.RECNR, TYPECOLUMN, second});
  } else if (first == ' ' || first == '\t') {
    std::int32_t column = MARKCOLUMN;
    while (column < state.LINELENGTH && (state.LINE[static_cast<std::size_t>(column)] == ' ' ||
                                         state.LINE[static_cast<std::size_t>(column)] == '\t')) {
      ++column;
    }
    const char mark = state.LINE[static_cast<std::size_t>(column)];
    if ((mark == RECORDMARK || mark == 'p') && column < MAXLINE &&
        isRecordType(state.LINE[static_cast<std::size_t>(column + 1)])) {
      warn({WarningKind::BLANKSBEFORETYPE, state.RECNR, column});
    }
  }
}

void LineExplainer::afterRecord(const LoaderState& state) {
  const std::int32_t line = state.RECNR;
  if (record_.type == ENDTYPE) {
    endLine_ = line;
    return;
  }
  const std::int32_t last = record_.lastColumn;
  if (last > 0 && state.LINEFULLLENGTH > last) {
    const std::int64_t past = state.LINEFULLLENGTH > MAXLINE ? state.LINEFULLLENGTH - MAXLINE : 0;
    warn({WarningKind::TEXTAFTERRECORD, line, last + 1, state.LINEFULLLENGTH - last, past});
  }
  if (record_.faultCount > 0) return;
  if (record_.type == ENTRYTYPE) {
    const auto number = static_cast<std::size_t>(record_.entryNumber);
    if (entryLines_[number] != 0) {
      warn({WarningKind::PROCEDURETWICE, line, 0, record_.entryNumber, entryLines_[number]});
    }
    entryLines_[number] = line;
    // The entries are the loader's: only those it set before its stop.
    if (afterStop_) return;
    entries_.set[number] = true;
    entries_.line[number] = line;
    entries_.address[number] = record_.entryAddress;
    entries_.name[number] = record_.entryName;
  } else if (record_.type == FIXUPTYPE && record_.lastAddress > state.PC && !afterStop_) {
    // Past the code so far: only the end of the object tells whether the
    // image reaches it.
    fixups_.note(record_.address, line);
  }
}

}  // namespace halvorn::checker
