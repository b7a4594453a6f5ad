#include "checker/line_explainer.h"

#include "checker/record_rules.h"

namespace halvorn::checker {

namespace {

bool isRecordType(char c) { return c == '1' || c == '2' || c == '4' || c == '9'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void LineExplainer::lineDone(const LoaderState& state, std::int32_t pcBefore) {
  if (state.LINE[1] != 'P' || !isRecordType(state.LINE[2])) {
    passedOver(state);
    return;
  }
  explainRecord(state, pcBefore, record_);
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
  if (record_.type == '9') {
    endLine_ = line;
    return;
  }
  const std::int32_t last = lastRecordColumn(record_);
  if (last > 0 && state.LINEFULLLENGTH > last) {
    const std::int64_t past = state.LINEFULLLENGTH > MAXLINE ? state.LINEFULLLENGTH - MAXLINE : 0;
    report_.warning({WarningKind::TEXTAFTERRECORD, line, last + 1, state.LINEFULLLENGTH - last, past});
  }
  if (record_.faultCount > 0) return;
  if (record_.type == '4') {
    const auto number = static_cast<std::size_t>(record_.entryNumber);
    if (entries_.set[number]) {
      report_.warning({WarningKind::PROCEDURETWICE, line, 0, record_.entryNumber, entries_.line[number]});
    }
    entries_.set[number] = true;
    entries_.line[number] = line;
    entries_.address[number] = record_.entryAddress;
    entries_.name[number] = record_.entryName;
  } else if (record_.type == '2' && record_.lastAddress > state.PC) {
    // Past the code so far: only the end of the object tells whether the
    // image reaches it.
    fixups_.note(record_.address, line);
  }
}

}  // namespace halvorn::checker
