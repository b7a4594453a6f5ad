// One file's errors, warnings and notes as one list in line order: what the
// JSON report's "diagnostics", the language server and every other face
// that lists them take over unchanged. At most LIMIT are kept, and one note
// counts the rest (checker/list_cap.h), so that memory stays bounded whatever
// the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/diagnostic_names.h"
#include "checker/explanation.h"
#include "checker/list_cap.h"

namespace halvorn::checker {

// One diagnostic as every face shows it.
struct Diagnostic {
  std::int32_t line = 0;
  std::int32_t column = 0;     // from 1; 0 where it has no column
  std::int32_t endColumn = 0;  // the last column of the field; 0 where it has no column
  Code code = Code::checksumMismatch;
  bool afterStop = false;  // on a line after the one the loader refused
  std::string_view message;  // the text report's wording, without the after-stop mark and the name

  Severity severity() const { return diagnosticName(code).severity; }
  std::string_view name() const { return diagnosticName(code).name; }
};

class DiagnosticList {
 public:
  static constexpr std::size_t limit = ListCap::limit;

  DiagnosticList() { kept_.reserve(limit); }  // once: the capacity stays from file to file

  // Forgets the diagnostics of an earlier file.
  void clear();
  // The faults of a record.
  void add(const RecordExplanation& record, bool afterStop);
  void add(const Warning& warning);
  // Calls `visit(const Diagnostic&)` for each in line order, the note on
  // those left out last.
  template <class Visit>
  void forEach(Visit&& visit);

 private:
  struct Kept {
    std::int32_t line;
    bool afterStop;
    bool isFault;  // `fault` of a record, else `warning`
    Fault fault;
    Warning warning;
  };
  void keep(const Kept& kept);
  void sort();
  // The diagnostic of `kept`, its message worded into `message_`.
  Diagnostic word(const Kept& kept);

  std::vector<Kept> kept_;
  ListCap cap_;
  std::string message_;
};

template <class Visit>
void DiagnosticList::forEach(Visit&& visit) {
  sort();
  for (const Kept& kept : kept_) visit(word(kept));
  if (cap_.leftOut() > 0) {
    const Warning more{WarningKind::moreWarnings, cap_.firstLineLeftOut(), 0, cap_.leftOut()};
    visit(word({more.line, false, false, {}, more}));
  }
}

}  // namespace halvorn::checker
