/*
 * Checks one object file held in memory and leaves the results in strings and byte vectors. check
 * writes the JSON summary from front to back: appendStart opens the object, check adds the output
 * names, and PageReport::end adds the verdict once the checker has read the file. Each piece after
 * the first brings its own leading comma, and appendLoaderOutput closes the object, so it must
 * come last. An address outside the store takes a short way: check writes the remaining members
 * itself and the checker never runs.
 */
#include "web/page_check.h"

#include <optional>
#include <span>

#include "checker/html_report.h"
#include "checker/json_text.h"
#include "checker/message_text.h"
#include "checker/object_check.h"
#include "format/loader_limits.h"
#include "loader/byte_source.h"
#include "loader/load_address.h"
#include "run/base_name.h"
#include "run/exit_statuses.h"
#include "run/program_lines.h"

namespace halvorn::web {

namespace {

void appendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// Where `present` is false, `value` is not looked at, so a caller may pass a number that means
// nothing then.
void appendNumberOrNull(std::string& out, std::int64_t value, bool present) {
  if (present) {
    checker::appendDecimal(out, value);
  } else {
    out += "null";
  }
}

// The summary's opening members: what the page was given and what the
// loader makes of it before it reads the file.
void appendStart(std::string& out, std::string_view name, std::string_view addressText, const TakenAddress& address) {
  // This brace stays open until appendLoaderOutput writes the closing one.
  out += "{\"file\":";
  checker::appendJsonText(out, name);
  out += ",\"address\":";
  appendAddressJson(out, addressText, address);
}

// The loader's console lines, the summary's last member.
void appendLoaderOutput(std::string& out, std::span<const std::string> lines) {
  out += ",\"loader_output\":[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // No comma before the first line, so an empty list comes out as [].
    if (i > 0) out += ',';
    checker::appendJsonText(out, lines[i]);
  }
  // Closes the list and the summary's object with it: nothing may be appended after this.
  out += "]}";
}

// A report that hears nothing: the check without the page, as it is timed.
class NoReport final : public checker::Report {
 public:
  void begin(std::string_view, std::int32_t) override {}
  void record(const checker::RecordExplanation&, bool) override {}
  void warning(const checker::Diagnostic&) override {}
  void end(const checker::FileVerdict&) override {}
};

// Hears one check: every call handed on to `shown` (the --html page, or
// none), and at the end the summary and both files.
class PageReport final : public checker::Report {
 public:
  // Holds references only, so the shown report, the summary and both vectors must outlive it.
  PageReport(checker::Report& shown, std::string& summary, std::vector<std::uint8_t>& image,
             std::vector<std::uint8_t>& table)
      : shown_(shown), summary_(summary), image_(image), table_(table) {}

  void begin(std::string_view file, std::int32_t loadAddress) override { shown_.begin(file, loadAddress); }
  void record(const checker::RecordExplanation& record, bool afterStop) override { shown_.record(record, afterStop); }
  void warning(const checker::Diagnostic& warning) override { shown_.warning(warning); }
  void loaderStopped(std::int32_t line, std::span<const std::string> printed) override {
    shown_.loaderStopped(line, printed);
  }
  // The shown report decides: the base class's answer would hide from the checker whether the page
  // wants the lines.
  bool readsLines() const override { return shown_.readsLines(); }
  void lineRead(std::int32_t line, std::string_view text) override { shown_.lineRead(line, text); }
  void end(const checker::FileVerdict& verdict) override {
    // PageReport overrides no finish, so the shown report is finished here, right after its end.
    shown_.end(verdict);
    shown_.finish();
    const bool loads = verdict.verdict == checker::Verdict::loads;
    summary_ += ",\"status\":";
    checker::appendDecimal(summary_, loads ? exitLoaded : exitRefused);
    summary_ += ",\"loads\":";
    appendBool(summary_, loads);
    summary_ += ",\"failed_line\":";
    // The line number counts only for Verdict::refused; with another verdict the member is null.
    appendNumberOrNull(summary_, verdict.failedLine, verdict.verdict == checker::Verdict::refused);
    summary_ += ",\"image\":";
    if (loads) {
      summary_ += "{\"first\":";
      checker::appendDecimal(summary_, verdict.imageFirst);
      summary_ += ",\"last\":";
      checker::appendDecimal(summary_, verdict.imageLast);
      summary_ += '}';
      // Both files are copied, so they remain after the verdict is gone. Where the load is refused
      // they stay empty, as check cleared them.
      image_.assign(verdict.image.begin(), verdict.image.end());
      const auto* table = reinterpret_cast<const std::uint8_t*>(verdict.table.data());
      // size() is taken as a count of bytes, which holds only while the table's elements are one
      // byte wide.
      table_.assign(table, table + verdict.table.size());
    } else {
      summary_ += "null";
    }
    appendLoaderOutput(summary_, verdict.loaderOutput);
  }

 private:
  checker::Report& shown_;
  std::string& summary_;
  std::vector<std::uint8_t>& image_;
  std::vector<std::uint8_t>& table_;
};

}  // namespace

// Text that does not parse gives DEFAULTKIM with `given` false. Text that parses to a number
// outside the store keeps that number with `inRange` false, and check then refuses it.
TakenAddress takenAddress(std::string_view text) {
  const std::optional<std::int32_t> parsed = parseLoadAddress(text);
  const std::int32_t value = parsed.value_or(DEFAULTKIM);
  return {value, parsed.has_value(), inStore(value)};
}

void appendAddressJson(std::string& out, std::string_view text, const TakenAddress& address) {
  out += "{\"text\":";
  checker::appendJsonText(out, text);
  out += ",\"given\":";
  appendBool(out, address.given);
  out += ",\"value\":";
  checker::appendDecimal(out, address.value);
  out += ",\"in_range\":";
  appendBool(out, address.inRange);
  out += '}';
}

void PageCheck::check(std::string_view bytes, std::string_view name, std::string_view addressText, bool withPage) {
  // Cleared before anything can return, so that an address out of range leaves an empty page and
  // empty files, not those of the check before.
  summary_.clear();
  page_.clear();
  image_.clear();
  table_.clear();
  const TakenAddress address = takenAddress(addressText);
  appendStart(summary_, name, addressText, address);
  if (!address.inRange) {
    // The loader stops here: it opens no file, so it creates none.
    summary_ += ",\"outputs\":null,\"status\":";
    // The same members in the same order as PageReport::end writes, so a reader of the summary
    // finds the same keys either way.
    checker::appendDecimal(summary_, exitRefused);
    summary_ += ",\"loads\":false,\"failed_line\":null,\"image\":null";
    const std::string lines[] = {std::string(bannerLine), std::string(outOfRangeLine)};
    appendLoaderOutput(summary_, lines);
    return;
  }
  // The loader creates both files before it reads a line, from the name's base.
  const std::string base = outputBaseName(name, "/", "");
  // For "sub.dir/prog.obj" the base is "sub.dir/prog", which gives "sub.dir/prog.bin" and
  // "sub.dir/prog.proc". The names are given even where the load is then refused.
  summary_ += ",\"outputs\":{\"image\":";
  checker::appendJsonText(summary_, base + ".bin");
  summary_ += ",\"table\":";
  checker::appendJsonText(summary_, base + ".proc");
  summary_ += '}';
  checker::HtmlReport html([this](std::string_view piece) { page_ += piece; });
  NoReport none;
  // The cast gives the conditional operator one common type for two different report classes.
  // Without the page, `html` gets no calls.
  PageReport report(withPage ? static_cast<checker::Report&>(html) : none, summary_, image_, table_);
  MemorySource source(bytes);
  // The summary is whole JSON only after the checker has called report.end.
  checker::ObjectChecker().check(source, name, name, address.value, report);
}

}  // namespace halvorn::web
