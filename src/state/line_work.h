// What the record loop does with each line beside loading it. The loader
// does nothing more; the object file checker watches every line, records
// and passed-over lines alike. Chosen at compile time, so that the loader's
// loop carries no trace of the checker.
#pragma once

#include <concepts>
#include <cstdint>

namespace halvorn {

class LoaderState;

template <class Work>
concept LineWork = requires(Work work, const LoaderState& state, std::int32_t pcBefore) {
  // True when every line must reach the line buffer whole (its first MAXLINE
  // characters), even one that cannot be a record.
  { Work::SEESEVERYLINE } -> std::convertible_to<bool>;
  // Called once for every line read, after its record (if any) was handled;
  // `pcBefore` is PC as the line found it.
  work.lineDone(state, pcBefore);
};

// The loader's own work: none.
struct LoadOnly {
  static constexpr bool SEESEVERYLINE = false;
  void lineDone(const LoaderState&, std::int32_t) {}
};

}  // namespace halvorn
