// Where the checker's explanation of each object file goes, as it is made:
// records and warnings stream out while the file is read, so that a file
// of any length is explained in the same memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "checker/explanation.h"

namespace halvorn::checker {

class Report {
 public:
  virtual ~Report() = default;
  // A file's check starts; every call up to `end` concerns it.
  virtual void begin(std::string_view file, std::int32_t loadAddress) = 0;
  // `afterStop`: the record lies after the line the loader refused, and is
  // explained as the loader would read it had that line been right. Its
  // faults are its errors.
  virtual void record(const RecordExplanation& record, bool afterStop) = 0;
  // A warning or a note, as it is found; those found only at the end of
  // the file (fixup-past-image, store-exhausted-later) belong to earlier lines.
  virtual void warning(const Diagnostic& warning) = 0;
  // The loader has refused the record on line `line` and printed `printed`
  // (its banner first), before any later line is read on.
  virtual void loaderStopped(std::int32_t line, std::span<const std::string> printed) {
    (void)line;
    (void)printed;
  }
  // True for a report that counts the characters of a line where the
  // checker counts its bytes: it is handed every line read (lineRead).
  virtual bool countsCharacters() const { return false; }
  // A line read, as far as the loader keeps it (its first MAXLINE bytes):
  // the bytes that the columns of the calls about line `line` count.
  virtual void lineRead(std::int32_t line, std::string_view text) {
    (void)line;
    (void)text;
  }
  virtual void end(const FileVerdict& verdict) = 0;
};

}  // namespace halvorn::checker
