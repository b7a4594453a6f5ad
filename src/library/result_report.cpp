/*
 * Gathers what the checker reports of a file into the caller's LoadResult, written in place. As
 * each record arrives, its diagnostics are collected and an accepted fix-up is counted, then the
 * record goes to the visitor or into the result. end() adds the verdict, image, table, entries and
 * diagnostics, and decides whether the gathered fix-ups stay. It must come once and last, because
 * it appends without clearing and reorders the fix-ups.
 */
#include "library/result_report.h"

#include <algorithm>

#include "checker/message_text.h"
#include "diagnostics/diagnostic_message.h"
#include "format/record_layout.h"
#include "loader/memory_image.h"

namespace halvorn::library {

// The public header cannot include the loader's own: its copies of the
// loader's limits are held to them here.
static_assert(defaultLoadAddress == DEFAULTKIM);
static_assert(maxRecordBytes == maxDataBytes);
static_assert(nameLength == SHLEN);
static_assert(tableEntries == MAXPROC + 1);

namespace {

std::optional<std::int32_t> present(std::int32_t value, bool isPresent) {
  return isPresent ? std::optional<std::int32_t>(value) : std::nullopt;
}

// `record` made from the checker's facts of one record line.
void describe(const checker::RecordExplanation& facts, bool afterStop, Record& record) {
  record.line = facts.line;
  record.type = facts.type;
  // Address 0 is a real one, so only a negative value means none; columns count from 1, and there
  // 0 means none as well.
  record.address = present(facts.address, facts.address >= 0);
  record.data.assign(facts.bytes.begin(), facts.bytes.begin() + facts.byteCount);
  if (facts.type == entryType) {
    record.entry = RecordEntry{present(facts.entryNumber, facts.entryNumber >= 0), facts.entryName, facts.entryAddress};
  } else {
    record.entry.reset();
  }
  record.checksum = {present(facts.checksumFound, facts.checksumFound >= 0),
                     present(facts.checksumExpected, facts.checksumExpected >= 0)};
  // The same Record serves line after line, so an earlier line's error and column must go first.
  record.error.reset();
  record.column.reset();
  if (facts.faultCount > 0) {
    // One text for the whole record, as in JSON.
    checker::appendRecordError(record.error.emplace(), facts);
    record.column = present(facts.faults[0].column, facts.faults[0].column > 0);
  }
  record.afterStop = afterStop;
}

}  // namespace

void ResultReport::record(const checker::RecordExplanation& facts, bool afterStop) {
  diagnostics_.add(facts, afterStop);
  // The loader patched the store with it: the load stops at a refused one.
  if (facts.type == fixupType && !afterStop && facts.faultCount == 0) {
    // The map gives each address its index in result_.fixups. Fix-ups at 40, 12, 40 leave two
    // positions: 40 with count 2 and the line of its first fix-up, and 12 with count 1.
    const auto [at, added] = fixupAt_.try_emplace(facts.address, result_.fixups.size());
    if (added) {
      result_.fixups.push_back({facts.address, facts.line, 1});
    } else {
      ++result_.fixups[at->second].count;
    }
  }
  // With neither a visitor nor records to keep, the record is never described, but its diagnostics
  // and fix-up are already taken.
  if (visit_ != nullptr) {
    describe(facts, afterStop, record_);
    (*visit_)(record_);
  } else if (keepRecords_) {
    describe(facts, afterStop, record_);
    result_.records.push_back(record_);
  }
}

void ResultReport::end(const checker::FileVerdict& verdict) {
  result_.loads = verdict.verdict == checker::Verdict::loads;
  // Only a refused file has a failed line; an unreadable one neither loads nor names a line.
  result_.failedLine = present(verdict.failedLine, verdict.verdict == checker::Verdict::refused);
  result_.imageFirst = present(verdict.imageFirst, result_.loads);
  result_.imageLast = present(verdict.imageLast, result_.loads);
  result_.loaderOutput.assign(verdict.loaderOutput.begin(), verdict.loaderOutput.end());
  if (result_.loads) {
    result_.image.assign(verdict.image.begin(), verdict.image.end());
    const auto* table = reinterpret_cast<const std::uint8_t*>(verdict.table.data());
    result_.table.assign(table, table + verdict.table.size());
    // Sorting makes the indices in fixupAt_ stale, so no record may follow.
    std::sort(result_.fixups.begin(), result_.fixups.end(),
              [](const FixupPosition& a, const FixupPosition& b) { return a.address < b.address; });
  } else {
    result_.fixups.clear();
  }
  // Entries are given for a refused file too, in ascending number.
  for (std::size_t number = 0; number < verdict.entries->set.size(); ++number) {
    if (!verdict.entries->set[number]) continue;
    result_.entries.push_back({static_cast<std::int32_t>(number), verdict.entries->name[number],
                               verdict.entries->address[number]});
  }
  diagnostics_.forEach([this](const checker::Diagnostic& found) {
    const bool hasColumn = found.column > 0;
    Diagnostic& diagnostic = result_.diagnostics.emplace_back();
    diagnostic.line = found.line;
    diagnostic.column = present(found.column, hasColumn);
    diagnostic.endColumn = present(found.endColumn, hasColumn);
    diagnostic.severity = found.severity();
    diagnostic.code = found.name();
    diagnostics::appendMessage(diagnostic.message, found);
    diagnostic.afterStop = found.afterStop;
    diagnostic.kind = found.code;
  });
}

}  // namespace halvorn::library
