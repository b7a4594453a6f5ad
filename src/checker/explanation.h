// What the checker says about one object file: each record's fields and
// faults, the warnings and notes (diagnostics, diagnostics/diagnostic.h),
// and the loader's own verdict. Plain values, so that every report renders
// the same facts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "loader/memory_image.h"
#include "loader/record_decode.h"

namespace halvorn::checker {

// A record line as the loader reads it, decoded by the loader's own rules.
using RecordExplanation = RecordFacts;
using diagnostics::Diagnostic;
using halvorn::exhaustsStore;

// The procedure entries that records set, by number.
struct EntryTable {
  std::array<bool, MAXPROC + 1> set{};
  std::array<std::int32_t, MAXPROC + 1> line{};
  std::array<std::int32_t, MAXPROC + 1> address{};
  std::array<std::array<char, SHLEN>, MAXPROC + 1> name{};
};

enum class Verdict : std::uint8_t { loads, refused, unreadable };

// The end of one file's check: the loader's verdict and all it printed.
struct FileVerdict {
  Verdict verdict = Verdict::refused;
  std::int32_t failedLine = 0;  // 0 unless refused by a record
  // Standard output of the loader, one line per element, line ends removed.
  std::span<const std::string> loaderOutput;
  std::int32_t imageFirst = 0;  // the image, when the file loads
  std::int32_t imageLast = 0;
  // The bytes of the image file and the procedure address table file the
  // loader would write, when the file loads.
  std::span<const std::uint8_t> image;
  ProcedureTableBytes table{};
  const EntryTable* entries = nullptr;
};

}  // namespace halvorn::checker
