// The --html report: one self-contained HTML page for all the files named
// (inline style and script, nothing fetched from anywhere): for each file
// its verdict, a memory map of the store (store_map_svg.h) and its lines,
// every faulty field marked and the diagnostics of the one list beside their
// line. Plain C++ that makes text: no platform, no file, no thread, so that
// every face that checks an object file can show the same page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/diagnostic_list.h"
#include "checker/report.h"
#include "checker/store_map.h"

namespace halvorn::checker {

class HtmlReport final : public Report {
 public:
  // Where the page goes, piece by piece, in order.
  using Write = std::function<void(std::string_view)>;
  // A file's name as UTF-8, from the name that the check was handed.
  using NameText = std::function<std::string(std::string_view)>;

  // `nameText`: none where the names are UTF-8 already (or bytes, shown by
  // the page's rule for bytes that are not UTF-8).
  explicit HtmlReport(Write write, NameText nameText = {});

  void begin(std::string_view file, std::int32_t loadAddress) override;
  void record(const RecordExplanation& record, bool afterStop) override;
  void warning(const Diagnostic& warning) override;
  bool readsLines() const override { return true; }
  void lineRead(std::int32_t line, std::string_view text) override;
  void end(const FileVerdict& verdict) override;
  void unreadable(std::string_view file, std::string_view why) override;
  // Ends the page; nothing more may be reported.
  void finish() override;

 private:
  // A line whose text the page shows: its bytes in `lineBytes_`.
  struct ShownLine {
    std::int32_t line;
    std::size_t offset;
    std::size_t length;
  };
  void start();
  // Writes `page_` out.
  void flush();
  // Writes `page_` out once it holds a piece's worth.
  void flushFull();
  // Keeps the text of the line just read, once.
  void keepCurrentLine();
  // The diagnostic just heard of: its line kept while the list has room.
  void heard(std::int32_t line, std::size_t diagnostics);
  // The next file's id, "f1" for the first.
  void nextId();
  // The file's section and its heading, `nameHtml` its name as markup.
  void openSection(std::string_view nameHtml);
  void closeSection();
  void appendCounts();
  void appendLines();
  // The row of line `row` (its text where `line` is not null) with the
  // diagnostics of shown_ from `next` on that stand on it; `next` moves past them.
  void appendRow(std::int32_t row, const ShownLine* line, std::size_t& next);
  void appendDiagnostic(const Diagnostic& diagnostic);
  void appendLoaderOutput(const FileVerdict& verdict);

  Write write_;
  NameText nameText_;
  std::string page_;
  bool started_ = false;
  bool sectionOpen_ = false;  // the last file's section, left open for a reason it could not be read
  std::string openName_;      // that file's name as handed to `begin`
  std::size_t files_ = 0;
  std::string id_;  // the file's prefix of every id, "f1"
  std::string name_;
  std::int32_t loadAddress_ = 0;
  StoreMap map_;
  DiagnosticList diagnostics_;
  std::size_t heardDiagnostics_ = 0;
  std::vector<Diagnostic> shown_;  // the one list, as the file's end gives it
  std::size_t listed_ = 0;  // those of shown_ before the note of the ones left out
  std::string message_;  // a diagnostic's message, before it is escaped
  std::vector<std::int32_t> rows_;  // the lines that have a row, in order
  std::vector<ShownLine> lines_;
  std::string lineBytes_;
  std::int32_t currentLine_ = 0;
  std::string currentText_;  // the line just read, past the first lines
  std::int32_t lastLineKept_ = 0;
  std::int32_t linesRead_ = 0;
};

}  // namespace halvorn::checker
