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
  // True for a report that needs the text of the lines (the SARIF log
  // counts their characters, the HTML page shows them): it is handed every
  // line read (lineRead).
  virtual bool readsLines() const { return false; }
  // A line read, as far as the loader keeps it (its first MAXLINE bytes):
  // the bytes that the columns of the calls about line `line` count.
  virtual void lineRead(std::int32_t line, std::string_view text) {
    (void)line;
    (void)text;
  }
  virtual void end(const FileVerdict& verdict) = 0;
  // A file named that could not be checked, and why, for a report that
  // names every file (the others leave it to standard error).
  virtual void unreadable(std::string_view file, std::string_view why) {
    (void)file;
    (void)why;
  }
  // The end of the run, for a report that is one document for all files.
  virtual void finish() {}
};

}  // namespace halvorn::checker
