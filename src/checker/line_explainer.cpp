#include "checker/line_explainer.h"

#include "loader/record_layout.h"

namespace halvorn::checker {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void LineExplainer::lineDone(const LoaderState& state, std::int32_t pcBefore) {
  if (state.LINE[MARKCOLUMN] != RECORDMARK || !isRecordType(state.LINE[TYPECOLUMN])) {
    passedOver(state);
    return;
  }
  decodeRecord(state, pcBefore, record_);
  report_.record(record_);
  afterRecord(state);
}

void LineExplainer::passedOver(const LoaderState& state) {
  const char first = state.LINE[1];
  const char second = state.LINE[2];
  if (first == 'p' && isRecordType(second)) {
    report_.warning({WarningKind::LOWERCASEP, state.RECNR, 1});
  } else if (first == 'P' && isDigit(second)) {
    report_.warning({WarningKind::UNKNOWNTYPE, state.RECNR, 2, second});
  } else if (first == ' ' || first == '\t') {
    std::int32_t column = 1;
    while (column < state.LINELENGTH && (state.LINE[static_cast<std::size_t>(column)] == ' ' ||
                                         state.LINE[static_cast<std::size_t>(column)] == '\t')) {
      ++column;
    }
    const char type = state.LINE[static_cast<std::size_t>(column)];
    if ((type == 'P' || type == 'p') && column < MAXLINE &&
        isRecordType(state.LINE[static_cast<std::size_t>(column + 1)])) {
      report_.warning({WarningKind::BLANKSBEFORETYPE, state.RECNR, column});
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
    report_.warning({WarningKind::TEXTAFTERRECORD, line, last + 1, state.LINEFULLLENGTH - last, past});
  }
  if (record_.faultCount > 0) return;
  if (record_.type == ENTRYTYPE) {
    const auto number = static_cast<std::size_t>(record_.entryNumber);
    if (entries_.set[number]) {
      report_.warning({WarningKind::PROCEDURETWICE, line, 0, record_.entryNumber, entries_.line[number]});
    }
    entries_.set[number] = true;
    entries_.line[number] = line;
    entries_.address[number] = record_.entryAddress;
    entries_.name[number] = record_.entryName;
  } else if (record_.type == FIXUPTYPE && record_.lastAddress > state.PC) {
    // Past the code so far: only the end of the object tells whether the
    // image reaches it.
    fixups_.note(record_.address, line);
  }
}

}  // namespace halvorn::checker
