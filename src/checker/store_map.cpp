/*
 * Gathers the explained records and warnings of one file into marks by store position. A file goes
 * through clear, then add for each record or warning, then end, which takes the image from the
 * verdict and builds the entry list; before end that list is empty. Fix-ups are found again
 * through an index by position, entries are held by number, and faults past the store are counted
 * together at its edge.
 */
#include "checker/store_map.h"

#include <algorithm>

namespace halvorn::checker {

namespace {

// The stop is tested first: a later record with faults of its own is still afterStop, not refused.
MarkState stateOf(const RecordExplanation& record, bool afterStop) {
  if (afterStop) return MarkState::afterStop;
  return record.faultCount > 0 ? MarkState::refused : MarkState::applied;
}

}  // namespace

// Returns the slot itself, so that callers can set it. Position 700 lies in block 2, slot 188; a
// new block is filled with -1 because 0 is a valid index into fixups_.
std::int32_t& StoreMap::fixupAt(std::int32_t position) {
  auto& block = fixupAt_[static_cast<std::size_t>(position / blockSize)];
  if (block == nullptr) {
    block = std::make_unique<std::array<std::int32_t, blockSize>>();
    block->fill(-1);
  }
  return (*block)[static_cast<std::size_t>(position % blockSize)];
}

void StoreMap::clear(std::int32_t loadAddress) {
  // The slots must be reset while fixups_ still tells which were used; the blocks themselves stay
  // for the next file.
  for (const FixupMark& mark : fixups_) fixupAt(mark.position) = -1;
  fixups_.clear();
  code_.clear();
  entries_.clear();
  faults_.clear();
  edgeFaults_.clear();
  applied_ = {};
  notApplied_ = {};
  loadAddress_ = loadAddress;
  pcReached_ = loadAddress;
  loads_ = false;
  imageFirst_ = 0;
  imageLast_ = 0;
}

void StoreMap::add(const RecordExplanation& record, bool afterStop) {
  const MarkState state = stateOf(record, afterStop);
  switch (record.type) {
    case codeType: addCode(record, state); break;
    case fixupType: addFixup(record, state); break;
    case entryType: addEntry(record, state); break;
    default: break;
  }
  for (const Diagnostic& fault : record.faultList()) {
    if (fault.code == DiagnosticCode::storeExhausted) {
      // Where the record's bytes end, or PC where it places none.
      const bool placed = fault.argument<"placed">() > 0;
      place(placed ? fault.argument<"lastByte">() : fault.argument<"pc">(), record.line, fault.code, afterStop);
    } else if (fault.code == DiagnosticCode::fixupOutsideStore) {
      place(fault.argument<"at">(), record.line, fault.code, afterStop);
    }
  }
}

void StoreMap::add(const Diagnostic& warning) {
  if (warning.code == DiagnosticCode::fixupPastImage) {
    place(warning.argument<"at">(), warning.line, warning.code, warning.afterStop);
  }
}

void StoreMap::addCode(const RecordExplanation& record, MarkState state) {
  // Refused and later records leave this PC where the last applied one put it.
  if (state == MarkState::applied) pcReached_ = record.pcAfter;
  // PC moves past the data bytes whether the record holds good ones or not.
  if (record.address < 0 || record.address > MAXSTORE || record.pcAfter <= record.address) return;
  // PC after the record is one past its last byte: address 100 and PC 104 give positions 100..103.
  const std::int32_t last = record.pcAfter - 1;
  code_.push_back({record.address, std::min(last, MAXSTORE), record.line, state, record.faultCount > 0,
                   last > MAXSTORE});
}

void StoreMap::addFixup(const RecordExplanation& record, MarkState state) {
  // A fix-up that reaches outside the store is marked as its fault, at the edge.
  if (!record.fieldsRead || !fixupInStore(record.address)) return;
  std::int32_t& at = fixupAt(record.address);
  if (at < 0) {
    // The new mark starts with a count of 0, which the shared code below raises to 1.
    at = static_cast<std::int32_t>(fixups_.size());
    fixups_.push_back({record.address, record.line, record.line, 0, 0, 0, state, false});
  }
  FixupMark& mark = fixups_[static_cast<std::size_t>(at)];
  ++mark.count;
  mark.lastLine = record.line;
  mark.high = record.bytes[0];
  mark.low = record.bytes[1];
  mark.state = state;
  mark.faulty = record.faultCount > 0;
}

void StoreMap::addEntry(const RecordExplanation& record, MarkState state) {
  if (!procedureNumberValid(record.entryNumber)) return;
  const auto number = static_cast<std::size_t>(record.entryNumber);
  // A later record of the same number replaces the earlier one, but one not applied never hides an
  // applied one.
  EntryMark& mark = state == MarkState::applied ? applied_[number] : notApplied_[number];
  // After the stop PC may have run past the store: such an entry is marked at its edge.
  mark = {record.entryNumber, record.entryAddress, std::min(record.entryAddress, MAXSTORE), record.line,
          record.entryName, state};
}

void StoreMap::place(std::int64_t position, std::int32_t line, DiagnosticCode code, bool afterStop) {
  const bool atEdge = position > MAXSTORE;
  const auto within = static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, MAXSTORE));
  if (atEdge) {
    // However many fix-ups reach past the store, one mark of each kind at its edge.
    for (const std::size_t at : edgeFaults_) {
      PlacedFault& fault = faults_[at];
      if (fault.code == code && fault.afterStop == afterStop) {
        ++fault.count;
        return;
      }
    }
    edgeFaults_.push_back(faults_.size());
  }
  faults_.push_back({within, line, 1, code, atEdge, afterStop});
}

void StoreMap::end(const FileVerdict& verdict) {
  loads_ = verdict.verdict == Verdict::loads;
  imageFirst_ = verdict.imageFirst;
  imageLast_ = verdict.imageLast;
  entries_.clear();
  // The applied marks are copied first, which gives the order that entries() promises.
  for (const std::array<EntryMark, MAXPROC + 1>* marks : {&applied_, &notApplied_}) {
    for (const EntryMark& mark : *marks) {
      if (mark.line != 0) entries_.push_back(mark);
    }
  }
}

}  // namespace halvorn::checker
