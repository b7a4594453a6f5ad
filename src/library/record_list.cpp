// The records of a load in rows of fixed size, their bytes, entries and
// error texts in lists beside them: a record costs its row and its own
// bytes, and a record is made again from them when it is read.
#include <stdexcept>

#include "halvorn/halvorn.h"

namespace halvorn {

namespace {

// The bits of Row::present.
constexpr std::uint8_t hasAddress = 1;
constexpr std::uint8_t hasColumn = 2;
constexpr std::uint8_t hasFound = 4;
constexpr std::uint8_t hasExpected = 8;
constexpr std::uint8_t isAfterStop = 16;

// The 0 stored for an absent value differs from a real 0 only by its bit in Row::present.
std::int32_t valueOr0(const std::optional<std::int32_t>& value) { return value.value_or(0); }

std::optional<std::int32_t> valueIf(std::uint8_t present, std::uint8_t bit, std::int32_t value) {
  return (present & bit) != 0 ? std::optional<std::int32_t>(value) : std::nullopt;
}

}  // namespace

// The record is made at the first dereference and kept in the iterator; the reference returned
// points into the iterator and must not outlive it.
const Record& RecordList::Iterator::operator*() const {
  if (!made_) {
    list_->read(index_, record_);
    made_ = true;
  }
  return record_;
}

// The index must be below size(): nothing here tests it, at() does.
Record RecordList::operator[](std::size_t index) const {
  Record record;
  read(index, record);
  return record;
}

Record RecordList::at(std::size_t index) const {
  if (index >= size()) {
    throw std::out_of_range("RecordList::at: record " + std::to_string(index) + " of " + std::to_string(size()));
  }
  return (*this)[index];
}

void RecordList::read(std::size_t index, Record& record) const {
  const Row& row = rows_[index];
  // A row stores only where its bytes begin. They end where the next row's begin, or at the end of
  // bytes_ for the last row: starts 0, 3, 3 over 5 bytes give 3, 0 and 2 bytes.
  const std::uint64_t end = index + 1 < rows_.size() ? rows_[index + 1].firstByte : bytes_.size();
  record.line = row.line;
  record.type = row.type;
  record.address = valueIf(row.present, hasAddress, row.address);
  record.data.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(row.firstByte),
                     bytes_.begin() + static_cast<std::ptrdiff_t>(end));
  // Positions count from 1, with 0 for none: row.entry 1 means entries_[0]. The record passed in
  // may still hold another row's entry, so absence is written too.
  if (row.entry != 0) {
    record.entry = entries_[row.entry - 1];
  } else {
    record.entry.reset();
  }
  record.checksum = {valueIf(row.present, hasFound, row.found), valueIf(row.present, hasExpected, row.expected)};
  if (row.error != 0) {
    record.error = errors_[row.error - 1];
  } else {
    record.error.reset();
  }
  record.column = valueIf(row.present, hasColumn, row.column);
  record.afterStop = (row.present & isAfterStop) != 0;
}

void RecordList::push_back(const Record& record) {
  Row row{};
  // Taken before this record's bytes are appended, as read() relies on rows and bytes being in the
  // same order.
  row.firstByte = bytes_.size();
  row.line = record.line;
  row.type = record.type;
  row.address = valueOr0(record.address);
  row.column = valueOr0(record.column);
  row.found = valueOr0(record.checksum.found);
  row.expected = valueOr0(record.checksum.expected);
  row.present = static_cast<std::uint8_t>((record.address ? hasAddress : 0) | (record.column ? hasColumn : 0) |
                                          (record.checksum.found ? hasFound : 0) |
                                          (record.checksum.expected ? hasExpected : 0) |
                                          (record.afterStop ? isAfterStop : 0));
  bytes_.insert(bytes_.end(), record.data.begin(), record.data.end());
  if (record.entry) {
    entries_.push_back(*record.entry);
    // The size after the push is the new entry's position counted from 1.
    row.entry = static_cast<std::uint32_t>(entries_.size());
  }
  if (record.error) {
    errors_.push_back(*record.error);
    row.error = static_cast<std::uint32_t>(errors_.size());
  }
  rows_.push_back(row);
}

// Only the rows get room; the three lists beside them still grow as records come.
void RecordList::reserve(std::size_t records) { rows_.reserve(records); }

// All four go together, since rows hold positions in the other lists.
void RecordList::clear() noexcept {
  rows_.clear();
  bytes_.clear();
  entries_.clear();
  errors_.clear();
}

}  // namespace halvorn
