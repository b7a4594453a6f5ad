// One file's errors, warnings and notes as one list in line order: what
// every face lists (the text report, JSON's "diagnostics" and "warnings",
// the SARIF log, the language server, the library), value for value. At
// most LIMIT are kept, in the order found, and one more-diagnostics note
// counts the rest by severity (checker/list_cap.h), so that memory stays
// bounded whatever the file holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "checker/explanation.h"
#include "checker/list_cap.h"

namespace halvorn::checker {

class DiagnosticList {
 public:
  static constexpr std::size_t limit = ListCap::limit;

  // Forgets the diagnostics of an earlier file.
  void clear();
  // The faults of a record, marked after the stop where it lies after it.
  void add(const RecordExplanation& record, bool afterStop);
  void add(const Diagnostic& diagnostic);
  // Calls `visit(const Diagnostic&)` for each in line order (those of one
  // line in the order found), the note on those left out last.
  template <class Visit>
  void forEach(Visit&& visit);
  // For a face that lists as the file is read: `visit` for each kept
  // since the last call, in the order found; and at the end, for the rest
  // in line order, then the note on those left out.
  template <class Visit>
  void forEachNew(Visit&& visit);
  template <class Visit>
  void forEachRest(Visit&& visit);

 private:
  void keep(const Diagnostic& diagnostic);
  // Puts those not visited yet in line order.
  void sortRest();
  // The note that counts the diagnostics left out.
  Diagnostic leftOutNote() const;

  std::vector<Diagnostic> kept_;  // in the order found
  std::size_t visited_ = 0;       // the first kept_ that forEachNew has visited
  ListCap cap_;
  std::array<std::int64_t, 3> leftOutBySeverity_{};
};

template <class Visit>
void DiagnosticList::forEach(Visit&& visit) {
  sortRest();
  for (const Diagnostic& diagnostic : kept_) visit(diagnostic);
  if (cap_.leftOut() > 0) visit(leftOutNote());
}

template <class Visit>
void DiagnosticList::forEachNew(Visit&& visit) {
  for (; visited_ < kept_.size(); ++visited_) visit(kept_[visited_]);
}

template <class Visit>
void DiagnosticList::forEachRest(Visit&& visit) {
  sortRest();
  forEachNew(visit);
  if (cap_.leftOut() > 0) visit(leftOutNote());
}

}  // namespace halvorn::checker
