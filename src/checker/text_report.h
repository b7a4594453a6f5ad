// The default report: lines of the form that editors and build tools parse,
//   FILE:LINE:COLUMN: error: why a record fails [name]
//   FILE:LINE:COLUMN: warning: what the loader passes over [name]
//   FILE:LINE: what a record holds              (with --records only)
//   FILE: the store's layout in a few lines     (with --map only)
// and one summary line per file, each ended as text lines are on this system.
#pragma once

#include <memory>
#include <string>

#include "checker/diagnostic_names.h"
#include "checker/output_buffer.h"
#include "checker/report.h"
#include "checker/store_map.h"
#include "platform/platform.h"

namespace halvorn::checker {

class TextReport final : public Report {
 public:
  // `records`: every record's explanation too, not only the diagnostics;
  // `map`: the store's layout before each summary line (store_map_text.h).
  // `platform` tells the line end and how the console shows a name.
  TextReport(OutputBuffer& out, bool records, bool map, Platform& platform)
      : out_(out), records_(records), platform_(platform), map_(map ? std::make_unique<StoreMap>() : nullptr) {}

  void begin(std::string_view file, std::int32_t loadAddress) override;
  void record(const RecordExplanation& record, bool afterStop) override;
  void warning(const Warning& warning) override;
  void end(const FileVerdict& verdict) override;

 private:
  // Starts `line_` with "FILE:" and, where not 0, "LINE:" and "COLUMN:".
  void startLine(std::int32_t line, std::int32_t column);
  void finishLine();
  // Ends a diagnostic's line with its after-stop mark and its name.
  void finishDiagnostic(Code code, bool afterStop);
  // A record's summary (with --records) and its faults.
  [[gnu::noinline]] void say(const RecordExplanation& record, bool afterStop);

  OutputBuffer& out_;
  bool records_;
  Platform& platform_;
  std::unique_ptr<StoreMap> map_;  // with --map only
  std::string file_;
  std::string line_;
};

}  // namespace halvorn::checker
