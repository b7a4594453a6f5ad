// The --html page: well-formed whatever bytes the object file and its name
// hold, the one list's diagnostics beside their lines and their fields
// marked, every kind of mark on the map with its title, shape and key, the
// list capped while the map stays whole, and the page of a file held in
// memory the program's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checker/checker_outcome.h"
#include "checker/checker_run.h"
#include "checker/html_check.h"
#include "checker/html_shape.h"
#include "checker/html_text.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

// The page of `arguments` after --html, the page read back and held well-formed.
struct Page {
  CheckerOutcome run;
  HtmlShape shape;
};

Page htmlOf(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& files,
            const std::string& input = "") {
  std::vector<std::string> all = {"--html"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  Page page{checkWith(all, files, input), {}};
  page.shape = readHtmlPage(page.run.output);
  EXPECT_EQ(page.shape.fault, "");
  return page;
}

std::string escaped(std::string_view bytes) {
  std::string out;
  checker::appendHtmlText(out, bytes);
  return out;
}

TEST(HtmlText, EveryByteBecomesTextThePageHolds) {
  const struct {
    std::string bytes;
    std::string text;
  } rows[] = {
      {"P104A9008DC5", "P104A9008DC5"},
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
      // Controls as their pictures: NUL, a tab, ESC, DEL.
      {std::string("a\0b", 3), "a\xE2\x90\x80" "b"},
      {"\t\x1B\x7F", "\xE2\x90\x89\xE2\x90\x9B\xE2\x90\xA1"},
      // Valid UTF-8 as it is.
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      // U+FFFD for each byte that is no part of UTF-8: a lone byte, a cut
      // sequence, an overlong form, a surrogate, past U+10FFFF.
      {"\xE9", "\xEF\xBF\xBD"},
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\x80" "A", "\xEF\xBF\xBD" "A"},
      // Characters HTML forbids, though UTF-8: a C1 control, noncharacters.
      {"\xC2\x85", "\xEF\xBF\xBD"},
      {"\xEF\xBF\xBE\xEF\xB7\x90", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bytes);
    EXPECT_EQ(escaped(row.bytes), row.text);
    EXPECT_EQ(readHtmlPage("<!DOCTYPE html>\n<html><head><title>" + escaped(row.bytes) +
                           "</title></head><body></body></html>\n")
                  .fault,
              "");
  }
}

TEST(HtmlReport, WellFormedWhateverTheLinesAndNamesHold) {
  // Markup, references, quotes, controls and bytes that are no UTF-8, in the
  // names, in passed-over lines, in a procedure name, in text after a record.
  const std::string hostile = "<script>alert('x')</script>&amp;\"\x01\xE9\xFF\xC2\x85";
  std::string object = line("; " + hostile);
  object += line("P400<a href=\"x\">") + line(procedureRecord(1, "<&\"'\xE9\xFF\x01>")) + line(codeRecord({0xA9}) + hostile);
  object += line("p1" + hostile) + line("P7" + hostile) + line(" P1" + hostile) + line("P9") + line(hostile);
  const std::map<std::string, std::string> files = {{"a<b>&\xE9\xFF.obj", object}, {"\"q'.obj", EXAMPLE}};
  const Page page = htmlOf({"a<b>&\xE9\xFF.obj", "\"q'.obj", "-"}, files, hostile);
  ASSERT_EQ(page.shape.fault, "");
  EXPECT_EQ(page.run.status, 1);
  // The page's own script alone, and nothing fetched: no source, no link, no image.
  EXPECT_EQ(page.shape.document.find([](const HtmlNode& node) { return node.name == "script"; }).size(), 1u);
  EXPECT_TRUE(page.shape.document.find([](const HtmlNode& node) {
    return node.attribute("src") != nullptr || node.name == "link" || node.name == "img" || node.name == "iframe";
  }).empty());
  for (const HtmlNode* element : page.shape.document.find([](const HtmlNode&) { return true; })) {
    const std::string* href = element->attribute("href");
    if (href != nullptr) {
      EXPECT_TRUE(href->starts_with("#")) << *href;
    }
  }
  // Each file named by the rule for bytes that are no UTF-8, standard input as such.
  const std::vector<const HtmlNode*> names =
      page.shape.document.find([](const HtmlNode& node) { return node.name == "h2"; });
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0]->allText(), "a<b>&\xEF\xBF\xBD\xEF\xBF\xBD.obj");
  EXPECT_EQ(names[1]->allText(), "\"q'.obj");
  EXPECT_EQ(names[2]->allText(), "standard input");
  // The lines as their text, each character that HTML forbids replaced.
  const std::vector<const HtmlNode*> texts = page.shape.document.withClasses({"text"});
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0]->allText(), "; <script>alert('x')</script>&amp;\"\xE2\x90\x81\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The diagnostics of the JSON report of `arguments`, file after file.
std::vector<Json> jsonDiagnostics(const std::vector<std::string>& arguments,
                                  const std::map<std::string, std::string>& files) {
  std::vector<std::string> all = {"--json"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<Json> diagnostics;
  std::istringstream lines(checkWith(all, files).output);
  for (std::string line; std::getline(lines, line);) {
    const Json report = Json::parse(line);
    for (const Json& diagnostic : report["diagnostics"]) diagnostics.push_back(diagnostic);
  }
  return diagnostics;
}

// Refused on line 3; faults on the same line, on passed-over lines, after
// the stop, and at the end of the file.
const std::string manyFaults = line("p104A9008DC5") + line(codeRecord({1, 2}) + " ; two") + line("P104A9008DC6") +
                               line("P104A9OO8DC5") + line("PX") + line(procedureRecord(100, "TOOHIGH ")) +
                               line("P104A900");

TEST(HtmlReport, TheOneListBesideItsLinesWithItsFieldsMarked) {
  const std::map<std::string, std::string> files = {{"bad.obj", manyFaults}, {"good.obj", EXAMPLE}};
  const std::vector<Json> expected = jsonDiagnostics({"bad.obj", "good.obj"}, files);
  const Page page = htmlOf({"bad.obj", "good.obj"}, files);
  EXPECT_EQ(page.run.status, 1);
  const std::vector<const HtmlNode*> shown = page.shape.document.withClasses({"diagnostic"});
  ASSERT_EQ(shown.size(), expected.size());
  ASSERT_GE(shown.size(), 8u);
  const std::vector<const HtmlNode*> rows = page.shape.document.find([](const HtmlNode& node) {
    return node.name == "tr" && node.attribute("data-line") != nullptr;
  });
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Json& want = expected[i];
    const HtmlNode& got = *shown[i];
    SCOPED_TRACE(want.dump());
    EXPECT_EQ(*got.attribute("data-code"), want["code"].get<std::string>());
    EXPECT_EQ(*got.attribute("data-line"), std::to_string(want["line"].get<int>()));
    EXPECT_TRUE(got.hasClass(want["severity"].get<std::string>()));
    const std::string mark = want["after_stop"] ? " (after the loader stops)" : "";
    std::string where = std::to_string(want["line"].get<int>());
    if (!want["column"].is_null()) {
      where += ':';
      where += std::to_string(want["column"].get<int>());
    }
    EXPECT_EQ(got.allText(), want["severity"].get<std::string>() + " " + where + ": " +
                                 want["message"].get<std::string>() + mark + " [" + want["code"].get<std::string>() + "]");
    if (want["column"].is_null()) {
      EXPECT_EQ(got.attribute("data-column"), nullptr);
    } else {
      EXPECT_EQ(*got.attribute("data-column"), std::to_string(want["column"].get<int>()));
    }
    // Beside its line: in the row of that line.
    const auto row = std::find_if(rows.begin(), rows.end(), [&got](const HtmlNode* candidate) {
      const std::vector<const HtmlNode*> inside = candidate->withClasses({"diagnostic"});
      return std::find(inside.begin(), inside.end(), &got) != inside.end();
    });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(*(*row)->attribute("data-line"), *got.attribute("data-line"));
  }
  // Every field with a column marked: exactly the characters of its columns.
  const struct {
    int line;
    std::vector<std::string> marked;
  } fields[] = {
      {1, {"p1"}},
      {2, {" ; two"}},
      {3, {"C6"}},
      {4, {"OO"}},  // the whole field of the first bad character
      {5, {"X"}},
      {6, {"64"}},
      {7, {"\xE2\x80\xA6"}},  // past the line's end: cut short
  };
  for (const auto& field : fields) {
    SCOPED_TRACE(field.line);
    const auto row = std::find_if(rows.begin(), rows.end(), [&field](const HtmlNode* candidate) {
      return *candidate->attribute("data-line") == std::to_string(field.line);
    });
    ASSERT_NE(row, rows.end());
    std::vector<std::string> marked;
    for (const HtmlNode* mark : (*row)->withClasses({"field"})) marked.push_back(mark->allText());
    EXPECT_EQ(marked, field.marked);
  }
}

// The elements with all of `classes` in the page's one map.
std::vector<const HtmlNode*> marksOf(const Page& page, std::initializer_list<std::string_view> classes) {
  const std::vector<const HtmlNode*> maps = page.shape.document.withClasses({"map"});
  EXPECT_EQ(maps.size(), 1u);
  return maps.empty() ? std::vector<const HtmlNode*>() : maps[0]->withClasses(classes);
}

std::string titleOf(const HtmlNode& mark) {
  for (const HtmlNode& child : mark.children) {
    if (child.name == "title") return child.allText();
    if (!child.name.empty()) break;
  }
  return "(no title first)";
}

TEST(HtmlReport, EveryKindOfMarkWithItsTitleItsShapeAndItsKey) {
  // Loaded at $FFB0: a procedure entry, code, two fix-ups of one position
  // and one past the code; then code that runs into the free top and stops
  // the loader; after the stop a fix-up outside the store, an entry, a
  // fix-up and one more fix-up outside the store, marked with the first.
  const std::string head = line(procedureRecord(7, "MAIN    ")) + line(codeRecord({1, 2, 3, 4})) +
                           line(fixupRecord(1, 0x1234)) + line(fixupRecord(1, 0x5678)) +
                           line(fixupRecord(0x20, 0x9ABC));
  const std::string object = head + line(codeRecord(std::vector<int>(40, 0xEA))) + line(fixupRecord(0x60, 1)) +
                             line(procedureRecord(8, "LATER   ")) + line(fixupRecord(2, 0x1111)) +
                             line(fixupRecord(0x70, 1)) + line("P9");
  const Page refused = htmlOf({"--load-address", "$FFB0", "r.obj"}, {{"r.obj", object}});
  EXPECT_EQ(refused.run.status, 1);
  const struct {
    const char* kind;
    std::vector<std::string> titles;
    const char* shape;
  } kinds[] = {
      {"code",
       {"line 2: code $FFB0..$FFB3 (4 bytes)", "line 6: code $FFB4..$FFDB (40 bytes), refused: the loader stops here"},
       "rect"},
      {"fixup",
       {"lines 3..4: 2 fix-ups, the last one's $5678 at $FFB1..$FFB2", "line 5: fix-up $9ABC at $FFD0..$FFD1",
        "line 9: fix-up $1111 at $FFB2..$FFB3, after the loader stops"},
       "polygon"},
      {"entry",
       {"line 1: procedure 7 \xE2\x80\x9CMAIN    \xE2\x80\x9D at $FFB0",
        "line 8: procedure 8 \xE2\x80\x9CLATER   \xE2\x80\x9D at $FFDC, after the loader stops"},
       "polygon"},
      {"load", {"the load address $FFB0"}, "line"},
      {"free", {"$FFD8..$FFFF: the 40 store positions the loader keeps free; PC may be at most $FFD7"}, "rect"},
      {"fault",
       {"line 6: A code record leaves PC among the 40 top store positions the loader keeps free. [store-exhausted]; "
        "at $FFDB",
        "line 7: A fix-up reaches a position outside the store. [fixup-outside-store], 2 records, the first on "
        "this line; past the store, marked at its edge $FFFF, after the loader stops"},
       "path"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    std::vector<std::string> titles;
    for (const HtmlNode* mark : marksOf(refused, {"mark", kind.kind})) {
      titles.push_back(titleOf(*mark));
      // A shape of its own, beside its colour.
      EXPECT_FALSE(mark->find([&kind](const HtmlNode& node) { return node.name == kind.shape; }).empty());
    }
    EXPECT_EQ(titles, kind.titles);
  }
  EXPECT_TRUE(marksOf(refused, {"mark", "image"}).empty());
  EXPECT_EQ(marksOf(refused, {"mark", "code", "refused"}).size(), 1u);
  EXPECT_EQ(marksOf(refused, {"mark", "after-stop"}).size(), 2u);
  // Each mark's text alternative first, every mark's.
  for (const HtmlNode* mark : marksOf(refused, {"mark"})) EXPECT_NE(titleOf(*mark), "(no title first)");
  // The map's text: each code record's line number, each entry's number and
  // name, the load address, the free top, each fault's name (and how many
  // stand at the store's edge).
  std::vector<std::string> labels;
  for (const HtmlNode* text : refused.shape.document.withClasses({"map"})[0]->find(
           [](const HtmlNode& node) { return node.name == "text"; })) {
    labels.push_back(text->allText());
  }
  for (const char* label : {"2", "6", "7 MAIN", "8 LATER", "load $FFB0", "kept free",
                            "fixup-outside-store \xC3\x97" "2", "store-exhausted"}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
  }
  // The key names every kind of mark, each drawn as the map draws it.
  std::vector<std::string> keys;
  for (const HtmlNode* key : refused.shape.document.withClasses({"legend"})[0]->find(
           [](const HtmlNode& node) { return node.name == "text"; })) {
    keys.push_back(key->allText());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"code record", "refused", "after the loader stops", "fix-up",
                                            "procedure entry", "load address", "image file", "fault", "kept free"}));

  // The file that loads: its image, and a fix-up past it as a warning's mark.
  const Page loads = htmlOf({"--load-address", "$FFB0", "g.obj"}, {{"g.obj", head + line("P9")}});
  EXPECT_EQ(loads.run.status, 0);
  std::vector<std::string> titles;
  for (const HtmlNode* mark : marksOf(loads, {"mark", "image"})) titles.push_back(titleOf(*mark));
  EXPECT_EQ(titles, (std::vector<std::string>{"the image file: $FFB0..$FFB4 (5 bytes)"}));
  titles.clear();
  for (const HtmlNode* mark : marksOf(loads, {"mark", "fault", "warning"})) titles.push_back(titleOf(*mark));
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "line 5: A fix-up beyond the end of the image file: the patch is not in it. [fixup-past-image]; "
                        "at $FFD0"}));
  // Every mark of a line leads to that line's row.
  for (const HtmlNode* mark : marksOf(loads, {"mark"})) {
    const std::string* line = mark->attribute("data-line");
    if (line == nullptr) continue;
    ASSERT_NE(mark->attribute("href"), nullptr);
    EXPECT_EQ(*mark->attribute("href"), "#f1-l" + *line);
  }
}

TEST(HtmlReport, WhatLiesPastTheStoreIsMarkedAtItsEdge) {
  // From $FFD5 a record of 60 bytes runs past the store and stops the
  // loader; after the stop PC lies past the store, and so do the next
  // record's bytes (no mark of their own) and the entry that PC gives.
  const std::string object = line(codeRecord(std::vector<int>(60, 0xEA))) +
                             line(codeRecord(std::vector<int>(60, 0xEA))) + line(procedureRecord(3, "LATE    ")) +
                             line("P9");
  const Page page = htmlOf({"--load-address", "$FFD5", "p.obj"}, {{"p.obj", object}});
  EXPECT_EQ(page.run.status, 1);
  const struct {
    const char* kind;
    std::vector<std::string> titles;
  } kinds[] = {
      {"code", {"line 1: code $FFD5..$FFFF (43 bytes in the store, and more past it), refused: the loader stops here"}},
      {"entry",
       {"line 3: procedure 3 \xE2\x80\x9CLATE    \xE2\x80\x9D at $1004D, past the store, marked at its edge $FFFF, "
        "after the loader stops"}},
      {"fault",
       {"line 1: A code record leaves PC among the 40 top store positions the loader keeps free. [store-exhausted]; "
        "past the store, marked at its edge $FFFF"}},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    std::vector<std::string> titles;
    for (const HtmlNode* mark : marksOf(page, {"mark", kind.kind})) titles.push_back(titleOf(*mark));
    EXPECT_EQ(titles, kind.titles);
  }
  // The text report's map of the same file: the fault in the last mark.
  const CheckerOutcome map = checkWith({"--map", "--load-address", "$FFD5", "p.obj"}, {{"p.obj", object}});
  EXPECT_EQ(map.status, 1);
  EXPECT_NE(map.output.find("p.obj: |...............................................................!|\n"),
            std::string::npos)
      << map.output;
}

TEST(HtmlReport, TheListCappedAndTheMapWhole) {
  // 12,000 code records of three bytes, every one with a checksum that fails.
  std::string object;
  for (int i = 0; i < 12000; ++i) object += line("P104A9008DC6");
  const Page page = htmlOf({"many.obj"}, {{"many.obj", object}});
  const std::vector<const HtmlNode*> diagnostics = page.shape.document.withClasses({"diagnostic"});
  ASSERT_EQ(diagnostics.size(), 10001u);
  EXPECT_EQ(*diagnostics.back()->attribute("data-code"), "more-diagnostics");
  EXPECT_EQ(*diagnostics[9999]->attribute("data-line"), "10000");
  // The lines as many as the list; the rest said to be left out.
  const std::vector<const HtmlNode*> rows = page.shape.document.find([](const HtmlNode& node) {
    return node.name == "tr" && node.attribute("data-line") != nullptr;
  });
  EXPECT_EQ(rows.size(), 10000u);
  const std::vector<const HtmlNode*> gaps = page.shape.document.withClasses({"gap"});
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_EQ(gaps[0]->allText(), "lines 10001..12000 not shown");
  // Every record on the map, the first after the stop.
  EXPECT_EQ(marksOf(page, {"mark", "code"}).size(), 12000u);
  EXPECT_EQ(marksOf(page, {"mark", "code", "after-stop"}).size(), 11999u);
  // A mark whose line the page does not show links nowhere.
  const std::vector<const HtmlNode*> code = marksOf(page, {"mark", "code"});
  EXPECT_EQ(code[9999]->name, "a");
  EXPECT_EQ(code[10000]->name, "g");
}

TEST(HtmlReport, PastTheFirstLinesTheOnesWithADiagnostic) {
  // A fault on line 14,000; the warning of no end record on the last line.
  std::string object;
  for (int i = 1; i <= 15000; ++i) object += line(i == 14000 ? "P104A9008DC6" : "; comment " + std::to_string(i));
  const Page page = htmlOf({"long.obj"}, {{"long.obj", object}});
  std::vector<std::string> gaps;
  for (const HtmlNode* gap : page.shape.document.withClasses({"gap"})) gaps.push_back(gap->allText());
  EXPECT_EQ(gaps, (std::vector<std::string>{"lines 10001..13999 not shown", "lines 14001..14999 not shown"}));
  const struct {
    const char* line;
    const char* text;
    std::vector<std::string> marked;
  } rows[] = {
      {"10000", "; comment 10000", {}},
      {"14000", "P104A9008DC6", {"C6"}},
      {"15000", "; comment 15000", {}},
  };
  for (const auto& want : rows) {
    SCOPED_TRACE(want.line);
    const std::vector<const HtmlNode*> row = page.shape.document.find([&want](const HtmlNode& node) {
      const std::string* line = node.attribute("data-line");
      return node.name == "tr" && line != nullptr && *line == want.line;
    });
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]->withClasses({"text"})[0]->allText(), want.text);
    std::vector<std::string> marked;
    for (const HtmlNode* mark : row[0]->withClasses({"field"})) marked.push_back(mark->allText());
    EXPECT_EQ(marked, want.marked);
  }
}

TEST(HtmlReport, FilesThatCannotBeReadAreNamedOnThePage) {
  const Page missing = htmlOf({"gone.obj", "prog.obj"}, {{"prog.obj", EXAMPLE}});
  EXPECT_EQ(missing.run.status, 2);
  EXPECT_EQ(missing.run.error, "halvornobjcheck: gone.obj: File not found\n");
  std::vector<std::string> verdicts;
  for (const HtmlNode* verdict : missing.shape.document.withClasses({"verdict"})) verdicts.push_back(verdict->allText());
  EXPECT_EQ(verdicts, (std::vector<std::string>{"not checked: File not found",
                                                "loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry"}));
  EXPECT_EQ(readHtmlPage(checkWith({"--html", "*.obj"}, {}).output).fault, "");

  // A read that fails midway: what was read, and why the rest is not.
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "--html", "prog.obj"};
  platform.files["prog.obj"] = EXAMPLE;
  platform.readBlockSize = 16;
  platform.failures = {{Call::Read, 1, 5}};
  EXPECT_EQ(checker::runChecker(platform), 2);
  const HtmlShape midway = readHtmlPage(platform.standardOutput);
  ASSERT_EQ(midway.fault, "");
  const std::vector<const HtmlNode*> sections =
      midway.document.find([](const HtmlNode& node) { return node.name == "section"; });
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0]->withClasses({"verdict"})[0]->allText(), "unreadable: the file could not be read to its end");
  EXPECT_EQ(sections[0]->withClasses({"reason"})[0]->allText(), "Access denied");
  EXPECT_EQ(sections[0]->withClasses({"mark", "entry"}).size(), 1u);
}

TEST(HtmlReport, ThePageOfAFileInMemoryIsTheProgramsPage) {
  const std::map<std::string, std::string> files = {{"prog.obj", manyFaults}};
  checker::Silenced silenced;
  silenced.set(static_cast<std::size_t>(DiagnosticCode::lowerCaseP));
  EXPECT_EQ(checker::htmlPageOf("prog.obj", manyFaults, 0x1000, silenced),
            checkWith({"--html", "--load-address", "$1000", "--no-warn", "lower-case-p", "prog.obj"}, files).output);
}

}  // namespace
}  // namespace halvorn::testing
