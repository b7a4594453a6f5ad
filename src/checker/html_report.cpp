/*
 * Turns the checker's calls into a page with one section for each file. Between begin and end it
 * only gathers: records and warnings go to the store map and the diagnostic list, and the text of
 * lines is kept for the table. The end of a file then writes its section in one pass, from the
 * verdict and counts through the map to the lines and the loader's output. Calls must come in that
 * order, with lineRead before the diagnostics of its line and finish after the last file. Output
 * gathers in page_ and leaves through write_ in pieces.
 */
#include "checker/html_report.h"

#include <algorithm>
#include <array>
#include <utility>

#include "checker/html_page.h"
#include "checker/html_text.h"
#include "checker/list_cap.h"
#include "checker/message_text.h"
#include "checker/object_file.h"
#include "checker/store_map_svg.h"
#include "checker/store_map_text.h"
#include "diagnostics/diagnostic_message.h"

namespace halvorn::checker {

namespace {

// The page goes out in pieces of about this size, so that the page of a
// long file is never held whole.
constexpr std::size_t pieceSize = std::size_t{64} << 10;

// A faulty field of a line, as the line's text marks it.
struct FieldMark {
  // Counted from 1, both ends included; one column is one byte of the kept text.
  std::int32_t first;  // columns
  std::int32_t last;
  const Diagnostic* diagnostic;
};

void appendSeverityClass(std::string& out, Severity severity) { out += severityName(severity); }

// ` id="ID-lLINE"` and the like: the page's name of a line's row.
void appendLineId(std::string& out, std::string_view id, std::int32_t line) {
  out += id;
  out += "-l";
  appendHtmlNumber(out, line);
}

// The message as the text report words it, the after-stop mark with it;
// `scratch` holds it before it is escaped.
void appendMessage(std::string& out, const Diagnostic& diagnostic, std::string& scratch) {
  scratch.clear();
  diagnostics::appendMarkedMessage(scratch, diagnostic);
  appendHtmlText(out, scratch);
}

void openFieldMark(std::string& out, const FieldMark& mark, std::int32_t line, std::string& scratch,
                   std::string_view extra = {}) {
  out += "<mark class=\"field ";
  appendSeverityClass(out, mark.diagnostic->severity());
  out += extra;
  out += "\" data-line=\"";
  appendHtmlNumber(out, line);
  out += "\" title=\"";
  appendMessage(out, *mark.diagnostic, scratch);
  out += "\">";
}

// `text`, the bytes of line `line` as the loader keeps them, with each of
// `marks` around the characters its columns touch (the first mark that
// touches a character wins); a mark past the text's end as an ellipsis.
void appendMarkedText(std::string& out, std::string_view text, const std::vector<FieldMark>& marks,
                      std::int32_t line, std::string& scratch) {
  if (marks.empty()) {
    appendHtmlText(out, text);
    return;
  }
  std::size_t at = 0;
  const FieldMark* open = nullptr;
  while (at < text.size()) {
    // Characters are taken whole, so a mark cannot split one. If the character at offset 4 is 2
    // bytes long, it covers columns 5 to 6, and a mark on column 6 alone still wraps all of it.
    const std::size_t length = htmlCharacterLength(text.substr(at));
    const auto first = static_cast<std::int32_t>(at + 1);
    const auto last = static_cast<std::int32_t>(at + length);
    const FieldMark* touching = nullptr;
    for (const FieldMark& mark : marks) {
      if (mark.first <= last && mark.last >= first) {
        touching = &mark;
        break;
      }
    }
    // Tags are written only where the mark changes, so neighbouring characters of one field share
    // a single element and marks do not nest when fields overlap.
    if (touching != open) {
      if (open != nullptr) out += "</mark>";
      if (touching != nullptr) openFieldMark(out, *touching, line, scratch);
      open = touching;
    }
    appendHtmlText(out, text.substr(at, length));
    at += length;
  }
  if (open != nullptr) out += "</mark>";
  for (const FieldMark& mark : marks) {
    // A text of 8 bytes has no column 9, so a mark that starts there was not opened by the loop
    // above and gets its ellipsis here. One that starts at 8 and runs on was already shown.
    if (mark.first <= static_cast<std::int32_t>(text.size())) continue;
    openFieldMark(out, mark, line, scratch, " beyond");
    out += "\xE2\x80\xA6</mark>";  // …
  }
}

// A line of preformatted text: a blank at its end written as a reference,
// so that no line of the page ends in white space.
void appendPreformattedLine(std::string& out, std::string_view bytes) {
  const bool blankAtEnd = !bytes.empty() && bytes.back() == ' ';
  appendHtmlText(out, blankAtEnd ? bytes.substr(0, bytes.size() - 1) : bytes);
  if (blankAtEnd) out += "&#32;";
  out += '\n';
}

}  // namespace

HtmlReport::HtmlReport(Write write, NameText nameText) : write_(std::move(write)), nameText_(std::move(nameText)) {}

void HtmlReport::start() {
  started_ = true;
  page_ += htmlPageHead();
}

void HtmlReport::flush() {
  write_(page_);
  page_.clear();
}

void HtmlReport::flushFull() {
  // Checked between rows and not inside them, so a piece may exceed pieceSize by what was appended
  // since the last check.
  if (page_.size() >= pieceSize) flush();
}

void HtmlReport::nextId() {
  // Files that could not be opened count too, which keeps the ids distinct and tells finish
  // whether the page has any section.
  ++files_;
  id_.clear();
  id_ += 'f';
  appendHtmlNumber(id_, static_cast<std::int64_t>(files_));
}

void HtmlReport::openSection(std::string_view nameHtml) {
  page_ += "<section class=\"file\" id=\"";
  page_ += id_;
  page_ += "\" aria-labelledby=\"";
  page_ += id_;
  page_ += "-name\">\n<h2 id=\"";
  page_ += id_;
  page_ += "-name\">";
  page_ += nameHtml;
  page_ += "</h2>\n";
}

void HtmlReport::closeSection() {
  if (!sectionOpen_) return;
  page_ += "</section>\n";
  sectionOpen_ = false;
}

void HtmlReport::begin(std::string_view file, std::int32_t loadAddress) {
  if (!started_) start();
  closeSection();
  nextId();
  name_.clear();
  if (file == standardInputName) {
    name_ = "standard input";
  } else {
    // A string returned by nameText_ lives until the end of this statement, long enough for the
    // view of it to be escaped into name_.
    appendHtmlText(name_, nameText_ ? std::string_view(nameText_(file)) : file);
  }
  // The name as given, not the escaped one: unreadable compares it with its own argument to find
  // the section it belongs to.
  openName_ = file;
  loadAddress_ = loadAddress;
  map_.clear(loadAddress);
  diagnostics_.clear();
  heardDiagnostics_ = 0;
  shown_.clear();
  lines_.clear();
  lineBytes_.clear();
  currentLine_ = 0;
  currentText_.clear();
  lastLineKept_ = 0;
  linesRead_ = 0;
}

void HtmlReport::lineRead(std::int32_t line, std::string_view text) {
  currentLine_ = line;
  linesRead_ = std::max(linesRead_, line);
  // The first lines of a file are all shown, as many as the list holds
  // diagnostics; later ones only where a diagnostic stands. The reader's
  // line buffer may have moved on when a diagnostic of the line comes: its
  // bytes are kept.
  if (static_cast<std::size_t>(line) <= ListCap::limit) {
    // An offset and a length instead of a view, because lineBytes_ may move in memory as it grows.
    lines_.push_back({line, lineBytes_.size(), text.size()});
    lineBytes_ += text;
    lastLineKept_ = line;
  } else {
    currentText_.assign(text);
  }
}

void HtmlReport::keepCurrentLine() {
  // A line may have several diagnostics, and early lines are stored by lineRead already; either
  // way its text is stored once.
  if (lastLineKept_ == currentLine_) return;
  lines_.push_back({currentLine_, lineBytes_.size(), currentText_.size()});
  lineBytes_ += currentText_;
  lastLineKept_ = currentLine_;
}

// Diagnostics that arrive for an earlier line find its text gone and store nothing; such a row
// says that its text is not shown. The count is tested before it is raised: with a limit of 10,000
// and 9,999 heard, a record with 3 faults still keeps its line, since its first fault is listed.
void HtmlReport::heard(std::int32_t line, std::size_t diagnostics) {
  // A diagnostic of the line just read keeps its text, while the list has room for it.
  if (line == currentLine_ && currentLine_ > 0 && heardDiagnostics_ < DiagnosticList::limit) keepCurrentLine();
  heardDiagnostics_ += diagnostics;
}

void HtmlReport::record(const RecordExplanation& record, bool afterStop) {
  // The map takes records without faults as well, so this must come before the early return.
  map_.add(record, afterStop);
  if (record.faultCount == 0) return;
  diagnostics_.add(record, afterStop);
  heard(record.line, static_cast<std::size_t>(record.faultCount));
}

void HtmlReport::warning(const Diagnostic& warning) {
  map_.add(warning);
  diagnostics_.add(warning);
  heard(warning.line, 1);
}

void HtmlReport::end(const FileVerdict& verdict) {
  map_.end(verdict);
  diagnostics_.forEach([this](const Diagnostic& diagnostic) { shown_.push_back(diagnostic); });
  // forEach hands out the note on those left out last, so looking at the last element is enough.
  // The note stays in shown_ but outside listed_, which keeps it out of the rows and the counts.
  const bool capped = !shown_.empty() && shown_.back().code == DiagnosticCode::moreDiagnostics;
  listed_ = shown_.size() - (capped ? 1 : 0);

  // A row for every line shown and every line with a diagnostic.
  rows_.clear();
  for (const ShownLine& line : lines_) rows_.push_back(line.line);
  for (std::size_t i = 0; i < listed_; ++i) rows_.push_back(shown_[i].line);
  std::sort(rows_.begin(), rows_.end());
  rows_.erase(std::unique(rows_.begin(), rows_.end()), rows_.end());

  openSection(name_);
  page_ += "<p class=\"verdict ";
  switch (verdict.verdict) {
    case Verdict::loads: page_ += "loads\">"; break;
    case Verdict::refused: page_ += "refused\">"; break;
    case Verdict::unreadable: page_ += "unreadable\">unreadable: the file could not be read to its end"; break;
  }
  appendVerdictSummary(page_, verdict);
  page_ += "</p>\n";
  appendCounts();

  page_ += "<figure>\n";
  const auto lineShown = [this](std::int32_t line) { return std::binary_search(rows_.begin(), rows_.end(), line); };
  appendStoreMapSvg(page_, map_, id_, name_, lineShown, [this] { flushFull(); });
  page_ += "\n<figcaption>The store, ";
  appendAddress(page_, 0);
  page_ += " to ";
  appendAddress(page_, MAXSTORE);
  page_ += ", a row for each 1024 positions (a row that holds nothing drawn thin). Every mark's title says what "
           "it is; choosing one leads to its line.</figcaption>\n</figure>\n"
           "<details><summary>The map in plain text</summary><pre>";
  for (const std::string& line : storeMapLines(map_)) appendPreformattedLine(page_, line);
  page_ += "</pre></details>\n";

  appendLines();
  if (capped) {
    page_ += "<ul class=\"more\">";
    appendDiagnostic(shown_.back());
    page_ += "</ul>\n";
  }
  appendLoaderOutput(verdict);
  // closeSection does nothing unless this is set. After an unreadable verdict it stays set, so
  // that unreadable can add its paragraph inside the section; if that call does not come, the next
  // begin or finish closes it.
  sectionOpen_ = true;
  // A file that could not be read to its end waits for the reason.
  if (verdict.verdict != Verdict::unreadable) closeSection();
  flush();
}

void HtmlReport::appendCounts() {
  std::array<std::int64_t, 3> counts{};
  // Counts the listed diagnostics only; the closing words say when there are more. One error and
  // two notes read as "1 error, 0 warnings, 2 notes".
  for (std::size_t i = 0; i < listed_; ++i) ++counts[static_cast<std::size_t>(shown_[i].severity())];
  page_ += "<p class=\"counts\">Checked at load address ";
  appendAddress(page_, loadAddress_);
  page_ += ": ";
  constexpr std::array<std::string_view, 3> singular = {" error", " warning", " note"};
  constexpr std::array<std::string_view, 3> plural = {" errors", " warnings", " notes"};
  for (std::size_t severity = 0; severity < counts.size(); ++severity) {
    if (severity > 0) page_ += ", ";
    appendHtmlNumber(page_, counts[severity]);
    page_ += counts[severity] == 1 ? singular[severity] : plural[severity];
  }
  page_ += listed_ < shown_.size() ? ", and more not listed.</p>\n" : ".</p>\n";
}

void HtmlReport::appendLines() {
  page_ += "<table class=\"lines\"><caption>The object file's lines as the loader reads them (at most ";
  appendHtmlNumber(page_, MAXLINE);
  page_ += " characters each), every faulty field marked and the diagnostics beside their line";
  if (static_cast<std::size_t>(linesRead_) > ListCap::limit) {
    page_ += "; past line ";
    appendHtmlNumber(page_, static_cast<std::int64_t>(ListCap::limit));
    page_ += " only the lines with a diagnostic";
  }
  page_ += "</caption>\n<thead><tr><th scope=\"col\">Line</th><th scope=\"col\">Text</th>"
           "<th scope=\"col\">Diagnostics</th></tr></thead>\n<tbody>\n";
  std::size_t nextLine = 0;
  std::size_t next = 0;
  std::int32_t previous = 0;
  // Takes both ends included and writes nothing for an empty range, so callers need not test for
  // neighbouring rows.
  const auto gap = [this](std::int32_t first, std::int32_t last) {
    if (last < first) return;
    page_ += "<tr class=\"gap\"><td colspan=\"3\">";
    if (first == last) {
      page_ += "line ";
      appendHtmlNumber(page_, first);
      page_ += " not shown";
    } else {
      page_ += "lines ";
      appendHtmlNumber(page_, first);
      page_ += "..";
      appendHtmlNumber(page_, last);
      page_ += " not shown";
    }
    page_ += "</td></tr>\n";
  };
  // Rows, kept lines and diagnostics are all in ascending line order, so one pass with two cursors
  // that only move forward joins them.
  for (const std::int32_t row : rows_) {
    gap(previous + 1, std::min(row - 1, linesRead_));
    while (nextLine < lines_.size() && lines_[nextLine].line < row) ++nextLine;
    const ShownLine* line = nextLine < lines_.size() && lines_[nextLine].line == row ? &lines_[nextLine] : nullptr;
    appendRow(row, line, next);
    previous = row;
    flushFull();
  }
  gap(previous + 1, linesRead_);
  page_ += "</tbody></table>\n";
}

void HtmlReport::appendRow(std::int32_t row, const ShownLine* line, std::size_t& next) {
  // The caller's cursor moves past all diagnostics of this row. It relies on rows_ holding every
  // listed line: a diagnostic without a row would hold the cursor, and the later ones would not
  // appear.
  const std::size_t first = next;
  while (next < listed_ && shown_[next].line == row) ++next;
  // The row's class: the gravest of its diagnostics, and whether the loader reads it.
  Severity gravest = Severity::note;
  std::vector<FieldMark> marks;
  bool afterStop = false;
  for (std::size_t i = first; i < next; ++i) {
    const Diagnostic& diagnostic = shown_[i];
    // A smaller value is graver, with error the smallest, so the minimum over the row picks its
    // class.
    gravest = std::min(gravest, diagnostic.severity());
    afterStop = afterStop || diagnostic.afterStop;
    if (diagnostic.column > 0) {
      // An end column before the start is raised to it, so that column 7 with end 0 still marks
      // column 7. The pointer into shown_ holds because the list does not change while the rows
      // are written.
      marks.push_back({diagnostic.column, std::max(diagnostic.endColumn, diagnostic.column), &diagnostic});
    }
  }
  page_ += "<tr id=\"";
  appendLineId(page_, id_, row);
  page_ += "\" data-line=\"";
  appendHtmlNumber(page_, row);
  page_ += '"';
  if (first < next || afterStop) {
    page_ += " class=\"";
    if (first < next) appendSeverityClass(page_, gravest);
    if (afterStop) page_ += first < next ? " after-stop" : "after-stop";
    page_ += '"';
  }
  page_ += "><td class=\"number\"><a href=\"#";
  appendLineId(page_, id_, row);
  page_ += "\">";
  appendHtmlNumber(page_, row);
  page_ += "</a></td>";
  if (line != nullptr) {
    page_ += "<td class=\"text\">";
    appendMarkedText(page_, std::string_view(lineBytes_).substr(line->offset, line->length), marks, row, message_);
  } else {
    page_ += "<td class=\"text absent\">";
    // A row without kept text has one of two reasons: the line was read but its text was not
    // stored, or the diagnostic names a line past the last one read.
    page_ += row <= linesRead_ ? "(not shown)" : "(no such line: the file ends before it)";
  }
  page_ += "</td><td>";
  if (first < next) {
    page_ += "<ul>";
    for (std::size_t i = first; i < next; ++i) appendDiagnostic(shown_[i]);
    page_ += "</ul>";
  }
  page_ += "</td></tr>\n";
}

void HtmlReport::appendDiagnostic(const Diagnostic& diagnostic) {
  page_ += "<li class=\"diagnostic ";
  appendSeverityClass(page_, diagnostic.severity());
  if (diagnostic.afterStop) page_ += " after-stop";
  page_ += "\" data-line=\"";
  appendHtmlNumber(page_, diagnostic.line);
  page_ += "\" data-code=\"";
  page_ += diagnostic.name();
  page_ += '"';
  if (diagnostic.column > 0) {
    page_ += " data-column=\"";
    appendHtmlNumber(page_, diagnostic.column);
    page_ += "\" data-end-column=\"";
    appendHtmlNumber(page_, diagnostic.endColumn);
    page_ += '"';
  }
  page_ += "><span class=\"severity\">";
  appendSeverityClass(page_, diagnostic.severity());
  page_ += "</span> ";
  // A link is written only where its row exists. The note on diagnostics left out carries the
  // first line left out, which need not have a row, so it stays plain text.
  const bool linked = std::binary_search(rows_.begin(), rows_.end(), diagnostic.line) &&
                      diagnostic.code != DiagnosticCode::moreDiagnostics;
  if (linked) {
    page_ += "<a href=\"#";
    appendLineId(page_, id_, diagnostic.line);
    page_ += "\">";
  }
  appendHtmlNumber(page_, diagnostic.line);
  if (diagnostic.column > 0) {
    page_ += ':';
    appendHtmlNumber(page_, diagnostic.column);
  }
  if (linked) page_ += "</a>";
  page_ += ": ";
  appendMessage(page_, diagnostic, message_);
  page_ += " <span class=\"name\">[";
  page_ += diagnostic.name();
  page_ += "]</span></li>";
}

void HtmlReport::appendLoaderOutput(const FileVerdict& verdict) {
  if (verdict.loaderOutput.empty()) return;
  page_ += "<details><summary>What the loader prints</summary><pre>";
  for (const std::string& line : verdict.loaderOutput) appendPreformattedLine(page_, line);
  page_ += "</pre></details>\n";
}

void HtmlReport::unreadable(std::string_view file, std::string_view why) {
  if (!started_) start();
  const std::string reason = nameText_ ? nameText_(why) : std::string(why);
  // Two cases: the file was begun and its reading broke off, so the reason joins the section left
  // open by end; or no section is open for it, and it gets a short one of its own.
  if (sectionOpen_ && file == openName_) {
    // The file's section so far, then why it ends there.
    page_ += "<p class=\"reason\">";
    appendHtmlText(page_, reason);
    page_ += "</p>\n";
    closeSection();
    flush();
    return;
  }
  // A section still open here belongs to another file and must end before the new one starts.
  closeSection();
  nextId();
  std::string name;
  appendHtmlText(name, nameText_ ? std::string_view(nameText_(file)) : file);
  openSection(name);
  page_ += "<p class=\"verdict unreadable\">not checked: ";
  appendHtmlText(page_, reason);
  page_ += "</p>\n</section>\n";
  flush();
}

void HtmlReport::finish() {
  // With no file begun the head has not been written yet; starting here still gives a complete
  // page that says nothing was checked.
  if (!started_) start();
  closeSection();
  if (files_ == 0) page_ += "<p>No object file was checked.</p>\n";
  page_ += htmlPageTail();
  flush();
}

}  // namespace halvorn::checker
