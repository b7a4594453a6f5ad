// The default report: lines of the form that editors and build tools parse,
//   FILE:LINE:COLUMN: error: why a record fails [name]
//   FILE:LINE:COLUMN: warning: what the loader passes over [name]
//   FILE:LINE: what a record holds              (with --records only)
//   FILE: the store's layout in a few lines     (with --map only)
// and one summary line per file, each ended as text lines are on this system.
// The diagnostics are the one list (diagnostic_list.h), in line order, the
// lines that the loader prints for a refused file noted beside its line.
// With --records each record's explanation comes before its diagnostics;
// those that only the file's end decides follow the last record.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "checker/diagnostic_list.h"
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
      : out_(out),
        records_(records),
        everyRecord_(records || map),
        platform_(platform),
        map_(map ? std::make_unique<StoreMap>() : nullptr) {}

  void begin(std::string_view file, std::int32_t loadAddress) override;
  void record(const RecordExplanation& record, bool afterStop) override;
  void warning(const Diagnostic& warning) override {
    if (map_ != nullptr) map_->add(warning);
    diagnostics_.add(warning);
  }
  void loaderStopped(std::int32_t line, std::span<const std::string> printed) override;
  void end(const FileVerdict& verdict) override;

 private:
  // Starts `line_` with "FILE:" and, where not 0, "LINE:" and "COLUMN:".
  void startLine(std::int32_t line, std::int32_t column);
  void finishLine();
  // The lines about line `line` come next: the loader's, if they come before.
  void reach(std::int32_t line);
  void say(const Diagnostic& diagnostic);
  // A record that has something to say: its summary (with --records) and its faults.
  [[gnu::noinline]] void keep(const RecordExplanation& record, bool afterStop);
  // A record's summary, after the diagnostics before it.
  void summarize(const RecordExplanation& record, bool afterStop);
  // The notes of the loader's lines, once.
  void sayLoaderLines();

  OutputBuffer& out_;
  bool records_;
  bool everyRecord_;  // --records or --map: every record is kept
  Platform& platform_;
  std::unique_ptr<StoreMap> map_;  // with --map only
  std::string file_;
  std::string line_;
  DiagnosticList diagnostics_;
  std::int32_t stopLine_ = 0;  // the line the loader refused, 0 when none
  std::vector<std::string> loaderLines_;  // what it printed, its banner first
  bool loaderLinesSaid_ = true;
};

}  // namespace halvorn::checker
