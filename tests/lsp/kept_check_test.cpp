// What a document's check keeps until its next change: hover, code actions
// and symbols read it, so that the document is checked once per open,
// change, load address and encoding; what it keeps says of each record what the
// checker's own reports say; and every list sent from it stops at the
// checker's one cap.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "checker/checker_run.h"
#include "checker/list_cap.h"
#include "lsp/document_checker.h"
#include "lsp/language_server.h"
#include "lsp/lsp_session.h"
#include "lsp/message_reader.h"
#include "platform/fake_platform.h"
#include "record_builders.h"
#include "format/loader_limits.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

// The bound is read from the checker's own class, so the expected sizes below follow it if it
// changes. A list that overflows has this many items and then one more that counts the rest.
constexpr std::size_t limit = checker::ListCap::limit;
const std::string URI = "file:///a.obj";
// The JSON object is left open on purpose: each caller appends its further members and then the
// closing brace.
const std::string ON_THE_DOCUMENT = R"({"textDocument":{"uri":"file:///a.obj"})";

// Lines are zero-based here, as the protocol has them, while the checker's reports count from 1.
// The id must be unique within a session, since the answer is looked up by it.
std::string hoverAt(int id, int line) {
  return request(std::to_string(id), "textDocument/hover",
                 ON_THE_DOCUMENT + R"(,"position":{"line":)" + std::to_string(line) + R"(,"character":0}})");
}

// `only` is raw JSON, such as ["quickfix"], and is left out of the request when empty. The context
// object stays open until the final "}}", which closes it and then the parameters.
std::string actionsFor(int id, int first, int last, std::string_view only = "") {
  std::string context = R"({"diagnostics":[])";
  if (!only.empty()) context += R"(,"only":)" + std::string(only);
  return request(std::to_string(id), "textDocument/codeAction",
                 ON_THE_DOCUMENT + R"(,"range":{"start":{"line":)" + std::to_string(first) +
                     R"(,"character":0},"end":{"line":)" + std::to_string(last) + R"(,"character":0}},"context":)" +
                     context + "}}");
}

std::string symbols(int id) { return request(std::to_string(id), "textDocument/documentSymbol", ON_THE_DOCUMENT + "}"); }

// The count tells an unanswered request from one answered with null, as both come back from here
// as null JSON. It is an EXPECT because ASSERT cannot be used in a function that returns a value.
Json resultOf(const Session& session, int id) {
  const std::vector<Json> answers = answersTo(session, id);
  EXPECT_EQ(answers.size(), 1u) << id;
  return answers.empty() ? Json() : answers[0].value("result", Json());
}

// The engine's checker, its checks counted.
class CountingChecker final : public lsp::DocumentChecker {
 public:
  // Counts the call and passes it on unchanged, so the answers are those of the engine and the
  // tests can compare them as well as the count.
  void check(std::string_view document, std::int32_t loadAddress, std::span<const lsp::UnheldCharacters> unheld,
             std::vector<lsp::Diagnostic>& diagnostics, checker::Report& report) override {
    ++checks;
    engine_->check(document, loadAddress, unheld, diagnostics, report);
  }
  int checks = 0;

 private:
  std::unique_ptr<lsp::DocumentChecker> engine_ = lsp::makeDocumentChecker();
};

// A server over the counting checker, fed one framed input at a time.
class CountedServer {
 public:
  // Members are constructed in the order of their declaration, whatever this list says. The server
  // takes the writer and the checker, so it has to stay declared after both.
  CountedServer() : writer_(output_), server_(writer_, checker_, DEFAULTKIM) {}

  // The checks made for `input`, and what the server wrote for it.
  int checksFor(const std::string& input) {
    // The client and its reader serve this one input, while the server, the checker and the output
    // live on. A later step therefore meets the documents and settings that earlier steps left.
    FakePlatform client;
    client.standardInput = input;
    lsp::MessageReader reader(client);
    std::string body;
    // The counter runs on over the server's whole life, so the checks of this input are the
    // difference.
    const int before = checker_.checks;
    while (reader.next(body) == lsp::Frame::message) server_.receive(body);
    return checker_.checks - before;
  }
  // Reads everything written since the server was made, which is why request ids may not repeat
  // between steps.
  Session written() const { return readSession(0, output_.standardOutput); }

 private:
  FakePlatform output_;
  lsp::MessageWriter writer_;
  CountingChecker checker_;
  lsp::LanguageServer server_;
};

TEST(LanguageServerKeptCheck, OneCheckPerOpenChangeLoadAddressAndEncoding) {
  // The length and the bytes add up to $04 + $A9 + $00 + $8D = $13A; the low byte $3A inverted is
  // $C5, so a record that ends in C6 is wrong by one.
  const std::string wrong = "; a comment\r\nP104A9008DC6\r\nP9\r\n";
  const std::string mended = "; a comment\r\nP104A9008DC5\r\nP9\r\n";
  const std::string requests = hoverAt(1, 1) + actionsFor(2, 0, 2) + symbols(3) + hoverAt(4, 0);
  // A content change without a range replaces the whole text.
  const std::string changed = notification("textDocument/didChange", R"({"textDocument":{"uri":")" + URI +
                                                                          R"(","version":2},"contentChanges":[{"text":)" +
                                                                          Json(mended).dump() + "}]}");
  // The order matters, as each step starts from the state the one before it left. Equal settings
  // are written in different ways to show that values are compared and not spellings: 12195 is
  // $2FA3, the address already in use, and 4096 is $1000. The encoding step repeats $1000 so that
  // the encoding alone differs.
  const struct {
    const char* what;
    std::string input;
    int checks;
  } steps[] = {
      {"initialize", initialized(), 0},
      {"open", opened(Json(wrong).dump()), 1},
      {"hover, code actions, symbols on the open document", requests, 0},
      {"a change", changed, 1},
      {"the requests again", hoverAt(5, 1) + actionsFor(6, 0, 2), 0},
      {"the same load address", notification("workspace/didChangeConfiguration",
                                             R"({"settings":{"halvorn":{"loadAddress":12195}}})"), 0},
      {"another load address", notification("workspace/didChangeConfiguration",
                                            R"({"settings":{"halvorn":{"loadAddress":"$1000"}}})"), 1},
      {"a hover at the new address", hoverAt(7, 1), 0},
      {"another encoding", notification("workspace/didChangeConfiguration",
                                        R"({"settings":{"halvorn":{"loadAddress":"$1000","encoding":"latin-1"}}})"), 1},
      {"the same encoding", notification("workspace/didChangeConfiguration",
                                         R"({"settings":{"halvorn":{"loadAddress":4096,"encoding":"Latin1"}}})"), 0},
      {"the requests in the new encoding", hoverAt(8, 1) + actionsFor(9, 0, 2) + symbols(10), 0},
  };
  CountedServer server;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(server.checksFor(step.input), step.checks);
  }
  // Each answer read the check of the text and address of its time.
  const Session session = server.written();
  EXPECT_EQ(resultOf(session, 1)["contents"]["value"],
            "P1 3 bytes A9 00 8D at $2FA3..$2FA5\nchecksum $C6, but the fields give $C5");
  // The quick fix of the one wrong record, and the fix of the whole document.
  EXPECT_EQ(resultOf(session, 2).size(), 2u);
  EXPECT_EQ(resultOf(session, 3).at(0)["name"], "end record");
  EXPECT_EQ(resultOf(session, 4), nullptr);
  EXPECT_EQ(resultOf(session, 5)["contents"]["value"],
            "P1 3 bytes A9 00 8D at $2FA3..$2FA5\nchecksum $C5, as the fields give $C5");
  EXPECT_EQ(resultOf(session, 6), Json::array());
  EXPECT_EQ(resultOf(session, 7)["contents"]["value"],
            "P1 3 bytes A9 00 8D at $1000..$1002\nchecksum $C5, as the fields give $C5");
  // The text is plain ASCII, which has the same bytes in Latin-1 and UTF-8, so the new check must
  // give the same hover.
  EXPECT_EQ(resultOf(session, 8), resultOf(session, 7));
}

// Every kind of record the checker explains, right and wrong, before and
// after the loader's stop, between lines that are none.
std::string everyKindOfRecord() {
  std::string text = "; a comment\r\n" + procedureRecord(0, "MAINPROG") + "\r\n" + procedureRecord(1, "        ") +
                     "\r\n" + codeRecord({0xA9, 0x00, 0x8D}) + "\r\n" + codeRecord({0x60}) + "\r\n" +
                     fixupRecord(1, 0x1234) + "\r\n" + "p104A9008DC5\r\n";
  // The two characters after A9 are the letter O, not zeros. This line is where the loader stops,
  // so the records added below it are the ones read after the stop.
  text += "P104A9OO8DC5\r\n";  // refused: not hexadecimal
  text += "P104A9008DC6\r\n" + codeRecord({}) + "\r\nP100\r\nP1FF00\r\nP104A9\r\n";
  text += "P2FFFF0000" + hexByte(0x02) + "\r\nP2000A00FFxx\r\nP2000A\r\n";
  // Procedure numbers are hexadecimal: $63 is 99, and the next line tries $64, one higher. The
  // last name fills its eight places in bytes, not characters: NAME, two bytes for the accented
  // letter, a control byte and a space. The letter is in UTF-8 because dumping the text as JSON
  // throws on invalid UTF-8.
  text += "P4XX\r\n" + procedureRecord(0x63, "LAST") + "\r\nP464MAINPROG00\r\nP400MAIN\r\n" +
          procedureRecord(2, "NAME\xC3\xA9\x01 ") + "\r\n";
  return text + "P9\r\n; after the end\r\n";
}

// The same text goes through the checker's text report, its JSON report and the server. Each hover
// is then compared with the summary and the checksums that the reports give for its line.
TEST(LanguageServerKeptCheck, EveryRecordsHoverAsTheCheckersReportsSayIt) {
  const std::string text = everyKindOfRecord();
  // The checker's own words for each record: the text report's summary
  // line, and the JSON report's checksums.
  FakePlatform summaries;
  summaries.arguments = {"halvornobjcheck", "--records", "-"};
  summaries.standardInput = text;
  (void)checker::runChecker(summaries);
  // Keyed by the report's line number, which counts from 1.
  std::map<int, std::string> summaryOf;
  std::size_t at = 0;
  while (at < summaries.standardOutput.size()) {
    const std::size_t end = summaries.standardOutput.find('\n', at);
    const std::string line = summaries.standardOutput.substr(at, end - at);
    at = end + 1;
    // A summary such as "-:3: P1 ..." gives "3" here. A diagnostic with a column, such as "-:3:5:
    // ...", gives "3:5", and the colon left inside it marks it as no summary.
    const std::size_t colon = line.find(": ");
    const std::string where = line.substr(2, colon - 2);  // after "-:"
    if (where.find(':') != std::string::npos || line.starts_with("-: ")) continue;  // a diagnostic, the verdict
    const std::string said = line.substr(colon + 2);
    // Diagnostics that carry a line but no column pass the test above and are told by their
    // severity.
    if (said.starts_with("note: ") || said.starts_with("warning: ") || said.starts_with("error: ")) continue;
    summaryOf[std::stoi(where)] = said;
  }
  FakePlatform json;
  json.arguments = {"halvornobjcheck", "--json", "--records", "-"};
  json.standardInput = text;
  (void)checker::runChecker(json);
  const Json records = Json::parse(json.standardOutput)["records"];
  // Both reports must know the same number of records, or the parsing above has dropped or
  // invented a summary.
  ASSERT_EQ(records.size(), summaryOf.size());
  ASSERT_GE(records.size(), 20u);

  std::string input = initialized() + opened(Json(text).dump());
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // The text ends in a line end, so the last position asked is the empty line after it, which must
  // answer null like the other lines without a record.
  for (int line = 0; line <= lines; ++line) input += hoverAt(100 + line, line);
  const Session session = runSession(input + shutDown());
  for (int line = 0; line <= lines; ++line) {
    SCOPED_TRACE("line " + std::to_string(line + 1));
    const Json hover = resultOf(session, 100 + line);
    const auto said = summaryOf.find(line + 1);
    if (said == summaryOf.end()) {
      EXPECT_EQ(hover, nullptr);
      continue;
    }
    ASSERT_TRUE(hover.is_object());
    const std::string value = hover["contents"]["value"];
    std::string summary = said->second;
    // The report puts the note at the end of the summary, the hover on a last line of its own. It
    // is cut off before the summaries are compared, and its presence must agree in both.
    const std::string afterStopNote = " (after the loader stops)";
    const bool afterStop = summary.ends_with(afterStopNote);
    if (afterStop) summary.resize(summary.size() - afterStopNote.size());
    EXPECT_EQ(value.substr(0, value.find('\n')), summary);
    EXPECT_EQ(value.ends_with("\nafter the loader stops: read as if the refused line had been right"), afterStop);
    const Json* record = nullptr;
    for (const Json& each : records) {
      if (each["line"] == line + 1) record = &each;
    }
    ASSERT_NE(record, nullptr);
    const Json& checksum = (*record)["checksum"];
    if (checksum["found"].is_number()) {
      EXPECT_NE(value.find("\nchecksum $" + hexByte(checksum["found"])), std::string::npos) << value;
    }
    // Without an expected checksum the hover may not mention one at all, so a record with a found
    // checksum must have an expected one too.
    if (checksum["expected"].is_number()) {
      EXPECT_NE(value.find("the fields give $" + hexByte(checksum["expected"])), std::string::npos) << value;
    } else {
      EXPECT_EQ(value.find("checksum"), std::string::npos) << value;
    }
  }
}

TEST(LanguageServerKeptCheck, EveryListStopsAtTheCap) {
  // More procedure entries than the cap, and more wrong checksums.
  std::string entries;
  // The remainder keeps the procedure numbers within 0 to 99, so they repeat once there are more
  // than a hundred entries. Symbols are counted by record, not by number.
  for (std::size_t i = 0; i < limit + 5; ++i) entries += procedureRecord(static_cast<int>(i % 100), "SUB     ") + "\n";
  entries += "P9\n";
  std::string wrong;
  for (std::size_t i = 0; i < limit + 5; ++i) wrong += "P104A9008DC6\n";
  wrong += "P9\n";
  // The records, limit + 5 of them, and the end record. As a zero-based line it is the one after
  // the last line end, so the range covers the whole text.
  constexpr int lines = static_cast<int>(limit) + 6;
  const std::string onWrong = R"({"textDocument":{"uri":"file:///wrong.obj"})";
  const auto actions = [&onWrong](int id, std::string_view only) {
    return request(std::to_string(id), "textDocument/codeAction",
                   onWrong + R"(,"range":{"start":{"line":0,"character":0},"end":{"line":)" + std::to_string(lines) +
                       R"(,"character":0}},"context":{"diagnostics":[],"only":)" + std::string(only) + "}}");
  };
  const Session session = runSession(initialized() + opened(Json(entries).dump()) + symbols(1) +
                                     opened(Json(wrong).dump(), "file:///wrong.obj") + actions(2, R"(["quickfix"])") +
                                     actions(3, R"(["quickfix","source.fixAll"])") + shutDown());
  const Json listed = resultOf(session, 1);
  ASSERT_EQ(listed.size(), limit + 1);
  EXPECT_EQ(listed[limit - 1]["name"], "SUB");
  // The last counts the rest, from the first left out: five entries and the end.
  EXPECT_EQ(listed[limit]["name"], "6 more symbols not listed");
  EXPECT_EQ(listed[limit]["range"]["start"]["line"], limit);

  const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
  // One for each document opened, in that order, so the second belongs to the wrong checksums.
  ASSERT_EQ(published.size(), 2u);
  const Json& diagnostics = published[1]["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), limit + 1);
  EXPECT_EQ(diagnostics[limit]["code"], "more-diagnostics");

  // Quick fixes stop at the cap without an item that counts the rest, unlike symbols and
  // diagnostics.
  EXPECT_EQ(resultOf(session, 2).size(), limit);
  const Json both = resultOf(session, 3);
  ASSERT_EQ(both.size(), limit + 1);
  // Past the cap the one edit of the whole text still mends every record.
  const Json& fixAll = both[limit];
  EXPECT_EQ(fixAll["title"], "Fix every checksum of the document (" + std::to_string(limit + 5) + " records)");
  // A single edit carries the whole new text, so the number of records mended does not lengthen
  // the list of edits.
  ASSERT_EQ(fixAll["edit"]["changes"]["file:///wrong.obj"].size(), 1u);
  const std::string mended = fixAll["edit"]["changes"]["file:///wrong.obj"][0]["newText"];
  // A mended checksum is two digits in place of two, so the size and the line count must stay as
  // they were.
  EXPECT_EQ(mended.size(), wrong.size());
  EXPECT_EQ(mended.find("8DC6"), std::string::npos);
  EXPECT_EQ(std::count(mended.begin(), mended.end(), '\n'), lines);
}

}  // namespace
}  // namespace halvorn::testing
