// Hover, code actions and their edits, and document symbols: each answered
// from the checker's explanation of the document's records, at the agreed
// position encoding and the configured load address.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checker/checker_run.h"
#include "lsp/lsp_session.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

const std::string URI = "file:///a.obj";
// A wrong checksum on line 3 (index 2), refused by the loader, and one
// after the stop on line 5.
const std::string GOOD = codeRecord({1, 2});
// Eight characters stand before the checksum, so the cut at 8 keeps the record and swaps its last
// two digits. The choice between 00 and 01 makes the new checksum differ from the right one
// whatever codeRecord gives.
const std::string WRONG = GOOD.substr(0, 8) + (GOOD.substr(8) == "00" ? "01" : "00");
// Line indexes used by the tests below: 0 the comment, 1 the procedure entry, 2 the refused
// record, 3 GOOD, 4 WRONG, 5 the end record, and 6 the empty line after the last CR LF. Adding or
// removing a line shifts the expected positions and addresses.
const std::string bad =
    "; a comment\r\n" + procedureRecord(0, "MAINPROG") + "\r\nP104A9008DC6\r\n" + GOOD + "\r\n" + WRONG + "\r\nP9\r\n";

// The params of a request on the document, to be closed by the caller.
std::string textDocument() { return R"({"textDocument":{"uri":")" + URI + R"("})"; }

// The id is pasted in as JSON text, so "1" goes out as the number 1, and the answer is looked up
// with the number too. The line counts from 0.
std::string hoverAt(std::string_view id, int line) {
  return request(id, "textDocument/hover",
                 R"({"textDocument":{"uri":")" + URI + R"("},"position":{"line":)" + std::to_string(line) +
                     R"(,"character":3}})");
}

// `only` is JSON text as well, such as ["quickfix"]. An empty string leaves the member out, which
// asks for actions of every kind, while "[]" sends an empty list, which asks for none.
std::string actionsFor(std::string_view id, int first, int last, std::string_view only = "") {
  std::string context = R"({"diagnostics":[])";
  if (!only.empty()) context += R"(,"only":)" + std::string(only);
  return request(id, "textDocument/codeAction",
                 R"({"textDocument":{"uri":")" + URI + R"("},"range":{"start":{"line":)" + std::to_string(first) +
                     R"(,"character":0},"end":{"line":)" + std::to_string(last) + R"(,"character":0}},"context":)" +
                     context + "}}");
}

// Fails the test unless the id was answered exactly once. An error answer has no result and comes
// back as null, so a test that must tell an error from a null result has to look at the answer
// itself.
Json resultOf(const Session& session, const Json& id) {
  const std::vector<Json> answers = answersTo(session, id);
  EXPECT_EQ(answers.size(), 1u) << id;
  return answers.empty() ? Json() : answers[0].value("result", Json());
}

// `text` with the edits of one TextEdit array applied, ASCII text only (a
// character is a byte), at the protocol's line ends: CR LF, LF, CR.
std::string applied(std::string text, const Json& edits) {
  // Offset at which each line starts, in the text as it was before any edit. A text that ends with
  // a line end gets one more start, equal to its size, so a range may end on the empty last line.
  std::vector<std::size_t> starts = {0};
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Steps onto the LF of a CR LF, so the pair makes one line and not two. In "a\r\nb" the CR at
    // 1 moves `at` to 2, and the next line starts at 3.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (text[at] == '\r' || text[at] == '\n') starts.push_back(at + 1);
  }
  // A line past the last one throws from at() instead of reading outside the vector.
  const auto offset = [&starts](const Json& position) {
    return starts.at(position["line"].get<std::size_t>()) + position["character"].get<std::size_t>();
  };
  // Last first, so that the earlier positions hold.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    // The offsets come from the starts of the unedited text, so the edits must stand in document
    // order without overlapping. Applied from the last to the first, each then changes only text
    // behind the ones still to come.
    const std::size_t from = offset((*edit)["range"]["start"]);
    const std::size_t to = offset((*edit)["range"]["end"]);
    // replace() cuts a too long count off at the end of the string without a word, so an edit
    // reaching past the text would pass unseen but for this check.
    EXPECT_LE(to, text.size());
    text.replace(from, to - from, (*edit)["newText"].get<std::string>());
  }
  return text;
}

// The range of the whole of `text` (ASCII), from its start to its end.
Json wholeRange(const std::string& text) {
  int lines = 0;
  std::size_t lastStart = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (text[at] == '\r' || text[at] == '\n') {
      ++lines;
      lastStart = at + 1;
    }
  }
  // Bytes are taken for characters here, which holds for ASCII in either encoding. Texts with
  // other characters need their end written out, as the test of the agreed units does.
  return Json{{"start", {{"line", 0}, {"character", 0}}},
              {"end", {{"line", lines}, {"character", text.size() - lastStart}}}};
}

// The change has no range, so it replaces the whole document. dump() adds the quotes and escapes
// the line ends, which may not stand raw inside a JSON string.
std::string changedTo(const std::string& text, int version) {
  return notification("textDocument/didChange", R"({"textDocument":{"uri":")" + URI + R"(","version":)" +
                                                     std::to_string(version) + R"(},"contentChanges":[{"text":)" +
                                                     Json(text).dump() + "}]}");
}

// Keeps the order of the published list, so comparing the result with a vector checks the order of
// the diagnostics along with their codes.
std::vector<std::string> codesOf(const Json& publish) {
  std::vector<std::string> codes;
  for (const Json& diagnostic : publish["params"]["diagnostics"]) codes.push_back(diagnostic["code"]);
  return codes;
}

TEST(LanguageServerFeatures, Advertised) {
  const Session session = runSession(initialized() + shutDown());
  // The answer to initialize is the first message of a session; at() throws if the server wrote
  // nothing.
  const Json& capabilities = session.messages.at(0)["result"]["capabilities"];
  EXPECT_EQ(capabilities["hoverProvider"], true);
  EXPECT_EQ(capabilities["documentSymbolProvider"], true);
  EXPECT_EQ(capabilities["codeActionProvider"]["codeActionKinds"], Json::parse(R"(["quickfix","source.fixAll"])"));
}

TEST(LanguageServerHover, WhatTheRecordsReportSaysWithItsChecksums) {
  const Session session = runSession(initialized() + opened(Json(bad).dump()) + hoverAt("1", 2) + hoverAt("2", 1) +
                                     hoverAt("3", 0) + hoverAt("4", 3) + hoverAt("5", 4) + hoverAt("6", 40) + shutDown());
  // The position asked about is character 3, inside the record, yet the range covers the whole
  // line from 0 to 12. The hover explains a record, not the field under the cursor.
  EXPECT_EQ(resultOf(session, 1), Json::parse(R"({"contents":{"kind":"plaintext",
      "value":"P1 3 bytes A9 00 8D at $2FA3..$2FA5\nchecksum $C6, but the fields give $C5"},
      "range":{"start":{"line":2,"character":0},"end":{"line":2,"character":12}}})"));
  // Twelve characters come before the checksum of a procedure record: P4, two digits of the number
  // and eight of the name. Taking the checksum from the builder spares the test a hand-computed
  // one.
  const std::string entryChecksum = procedureRecord(0, "MAINPROG").substr(12);
  EXPECT_EQ(resultOf(session, 2)["contents"]["value"],
            "P4 entry 0 \"MAINPROG\" at $2FA3\nchecksum $" + entryChecksum + ", as the fields give $" + entryChecksum);
  EXPECT_EQ(resultOf(session, 3), nullptr);  // a comment
  // After the stop: read as if line 3 had been right, PC past its bytes.
  EXPECT_EQ(resultOf(session, 4)["contents"]["value"],
            "P1 2 bytes 01 02 at $2FA6..$2FA7\nchecksum $" + GOOD.substr(8) + ", as the fields give $" + GOOD.substr(8) + "\n"
            "after the loader stops: read as if the refused line had been right");
  // The addresses run on through both the refused record and GOOD: three bytes from $2FA3, two
  // from $2FA6, so this one starts at $2FA8. A refused line that did not move the address would
  // show here as $2FA5.
  EXPECT_EQ(resultOf(session, 5)["contents"]["value"],
            "P1 2 bytes 01 02 at $2FA8..$2FA9\nchecksum $" + WRONG.substr(8) + ", but the fields give $" + GOOD.substr(8) + "\n"
            "after the loader stops: read as if the refused line had been right");
  EXPECT_EQ(resultOf(session, 6), nullptr);  // past the end
}

TEST(LanguageServerHover, AtTheConfiguredLoadAddress) {
  // The document is opened once, and the second hover comes after the settings change with no new
  // didOpen between them. The new address therefore has to reach a document that is already open.
  // Zero is an address like others here, not a sign for "unset".
  const Session session =
      runSession(initialized(R"({"initializationOptions":{"halvorn":{"loadAddress":"$1000"}}})") +
                 opened(Json(EXAMPLE).dump()) + hoverAt("1", 1) +
                 notification("workspace/didChangeConfiguration", R"({"settings":{"halvorn":{"loadAddress":0}}})") +
                 hoverAt("2", 1) + shutDown());
  // The first 32 characters end just after the first digit of the end address, enough to show that
  // both addresses moved.
  EXPECT_EQ(resultOf(session, 1)["contents"]["value"].get<std::string>().substr(0, 32), "P1 3 bytes A9 00 8D at $1000..$1");
  EXPECT_EQ(resultOf(session, 2)["contents"]["value"].get<std::string>().substr(0, 32), "P1 3 bytes A9 00 8D at $0000..$0");
}

TEST(LanguageServerCodeActions, QuickFixAndFixAllMendTheDocument) {
  const Session session = runSession(initialized() + opened(Json(bad).dump()) + actionsFor("1", 2, 2) +
                                     actionsFor("2", 0, 1) + shutDown());
  const Json actions = resultOf(session, 1);
  // Stops the test before the indexing below, as reading past the end of a const JSON array is
  // undefined. The quick fix comes first, then the fix of the whole document.
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0]["title"], "Replace checksum $C6 with $C5, the one the fields give");
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["isPreferred"], true);
  // Refers into `actions`, which must live as long as `edits` is used. Characters 10 to 12 are the
  // two checksum digits of P104A9008DC6.
  const Json& edits = actions[0]["edit"]["changes"][URI];
  EXPECT_EQ(edits, Json::parse(R"([{"range":{"start":{"line":2,"character":10},"end":{"line":2,"character":12}},
                                     "newText":"C5"}])"));
  EXPECT_EQ(actions[1]["title"], "Fix every checksum of the document (2 records)");
  EXPECT_EQ(actions[1]["kind"], "source.fixAll");
  // One edit of the whole text, however many records it mends.
  ASSERT_EQ(actions[1]["edit"]["changes"][URI].size(), 1u);
  EXPECT_EQ(actions[1]["edit"]["changes"][URI][0]["range"], wholeRange(bad));
  // Lines without a wrong checksum still get the fix of the whole document.
  const Json elsewhere = resultOf(session, 2);
  ASSERT_EQ(elsewhere.size(), 1u);
  EXPECT_EQ(elsewhere[0]["kind"], "source.fixAll");

  // The quick fix mends line 3; the fix of every checksum, the document.
  const std::string once = applied(bad, edits);
  // Made from `bad`, not from `once`: the positions of both actions belong to the text the session
  // had open when it answered.
  const std::string all = applied(bad, actions[1]["edit"]["changes"][URI]);
  EXPECT_NE(once.find("P104A9008DC5\r\n"), std::string::npos);
  // Each change carries a full text, so version 3 replaces version 2 and does not build on it. One
  // session then publishes three times: for `bad`, for the quick fix alone, and for the fix of
  // everything.
  const Session mended = runSession(initialized() + opened(Json(bad).dump()) + changedTo(once, 2) + changedTo(all, 3) +
                                    actionsFor("3", 0, 6) + shutDown());
  const std::vector<Json> published = withMethod(mended, "textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 3u);
  EXPECT_EQ(codesOf(published[0]), (std::vector<std::string>{"checksum-mismatch", "checksum-mismatch"}));
  EXPECT_EQ(codesOf(published[1]), std::vector<std::string>{"checksum-mismatch"});
  EXPECT_EQ(codesOf(published[2]), std::vector<std::string>{});
  // With nothing left to mend the answer is an empty array, not null, even for a range over the
  // whole document.
  EXPECT_EQ(resultOf(mended, 3), Json::array());
}

TEST(LanguageServerCodeActions, OnlyTheKindsAsked) {
  const struct {
    const char* only;
    std::vector<std::string> kinds;
  } rows[] = {
      {R"(["quickfix"])", {"quickfix"}},
      {R"(["source"])", {"source.fixAll"}},
      {R"(["source.fixAll"])", {"source.fixAll"}},
      {R"(["refactor","quick"])", {}},
      {"[]", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.only);
    const Session session = runSession(initialized() + opened(Json(bad).dump()) + actionsFor("1", 2, 2, row.only));
    std::vector<std::string> kinds;
    for (const Json& action : resultOf(session, 1)) kinds.push_back(action["kind"]);
    EXPECT_EQ(kinds, row.kinds);
  }
}

TEST(LanguageServerCodeActions, EditInTheAgreedUnits) {
  // A name of two-byte characters before a wrong checksum: UTF-16 counts
  // each as one unit, UTF-8 as two.
  std::string record = procedureRecord(1, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  const std::string right = record.substr(12);
  // Overwrites the checksum, at byte 12 whatever the encoding agreed on, with a value that differs
  // from the right one.
  record.replace(12, 2, right == "00" ? "01" : "00");
  const std::string text = record + "\r\nP9\r\n";
  // The four characters P401 come first, then the four letters é: 4 + 4 = 8 units in UTF-16, 4 + 8
  // = 12 in UTF-8. An empty offer falls back to UTF-16.
  const struct {
    const char* offered;
    int start;
  } rows[] = {{"[]", 8}, {R"(["utf-8"])", 12}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offered);
    const Session session = runSession(
        initialized(std::string(R"({"capabilities":{"general":{"positionEncodings":)") + row.offered + "}}}") +
        opened(Json(text).dump()) + actionsFor("1", 0, 0, R"(["quickfix"])"));
    const Json actions = resultOf(session, 1);
    ASSERT_EQ(actions.size(), 1u);
    const Json& edit = actions[0]["edit"]["changes"][URI][0];
    EXPECT_EQ(edit["range"]["start"]["character"], row.start);
    // The checksum digits are ASCII, so the edit is two units wide in both encodings.
    EXPECT_EQ(edit["range"]["end"]["character"], row.start + 2);
    EXPECT_EQ(edit["newText"], right);
  }
}

TEST(LanguageServerCodeActions, FixAllOfExactlyOneMismatch) {
  // One wrong checksum ($C6 where the fields give $C5), wherever it stands.
  const struct {
    const char* what;
    std::string text;
    int line;  // of the wrong checksum, from 0
  } rows[] = {
      {"on the refused line", "; a comment\r\nP104A9008DC6\r\nP9\r\n", 1},
      {"on the first line", "P104A9008DC6\r\n" + GOOD + "\r\nP9\r\n", 0},
      {"after the stop at another fault", "P104A9OO8DC5\r\nP104A9008DC6\r\nP9\r\n", 1},
      {"on the last line, without a line end", GOOD + "\nP104A9008DC6", 1},
      {"with lone CRs for line ends", "; a comment\rP104A9008DC6\rP9\r", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::string mended = row.text;
    // "8DC6" occurs once in each row, so find() hits the wrong checksum. The faulty first line of
    // the third row ends in 8DC5 and is passed by.
    mended.replace(mended.find("8DC6"), 4, "8DC5");
    const Session session = runSession(initialized() + opened(Json(row.text).dump()) +
                                       actionsFor("1", row.line, row.line) +
                                       actionsFor("2", row.line, row.line, R"(["source.fixAll"])") + shutDown());
    const Json all = resultOf(session, 1);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["kind"], "quickfix");
    const Json fixAll = resultOf(session, 2);
    ASSERT_EQ(fixAll.size(), 1u);
    // Asking for one kind filters the list and changes nothing in the action: same title, same
    // range, same new text.
    EXPECT_EQ(fixAll[0], all[1]);
    EXPECT_EQ(fixAll[0]["title"], "Fix every checksum of the document (1 record)");
    const Json& edits = fixAll[0]["edit"]["changes"][URI];
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]["range"], wholeRange(row.text));
    // The whole text, mended as the quick fix mends it, and nothing else.
    EXPECT_EQ(applied(row.text, edits), mended);
    EXPECT_EQ(applied(row.text, all[0]["edit"]["changes"][URI]), mended);
    const Session after = runSession(initialized() + opened(Json(row.text).dump()) + changedTo(mended, 2) +
                                     actionsFor("3", 0, 9) + shutDown());
    const std::vector<Json> published = withMethod(after, "textDocument/publishDiagnostics");
    ASSERT_EQ(published.size(), 2u);
    const std::vector<std::string> codes = codesOf(published[1]);
    // Counts one code instead of expecting an empty list, since the row with the letters O keeps
    // its other fault after the checksum is mended.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "checksum-mismatch"), 0);
    EXPECT_EQ(resultOf(after, 3), Json::array());
  }
}

TEST(LanguageServerCodeActions, FixAllInTheAgreedUnitsToTheTextsEnd) {
  // The whole text ends with a line of "; ", a two-byte and a four-byte
  // character: 2 + 1 + 2 UTF-16 units, 2 + 2 + 4 UTF-8 ones.
  const std::string text = "P104A9008DC6\r\nP9\r\n; \xC3\xA9\xF0\x9F\x98\x80";
  const struct {
    const char* offered;
    int end;
  } rows[] = {{"[]", 5}, {R"(["utf-8"])", 8}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offered);
    const Session session = runSession(
        initialized(std::string(R"({"capabilities":{"general":{"positionEncodings":)") + row.offered + "}}}") +
        opened(Json(text).dump()) + actionsFor("1", 0, 0, R"(["source.fixAll"])"));
    const Json actions = resultOf(session, 1);
    ASSERT_EQ(actions.size(), 1u);
    const Json& edit = actions[0]["edit"]["changes"][URI].at(0);
    EXPECT_EQ(edit["range"], Json::parse(R"({"start":{"line":0,"character":0},"end":{"line":2,"character":)" +
                                         std::to_string(row.end) + "}}"));
    // The new text is the whole document with one digit changed. The characters of more than one
    // byte must come back byte for byte.
    EXPECT_EQ(edit["newText"], "P104A9008DC5\r\nP9\r\n; \xC3\xA9\xF0\x9F\x98\x80");
  }
}

TEST(LanguageServerSymbols, TheProcedureEntriesAndTheEndRecord) {
  const std::string text = procedureRecord(0, "MAINPROG") + "\r\n" + codeRecord({1}) + "\r\n" +
                           procedureRecord(12, "SUB     ") + "\r\nP104A9008DC6\r\n" + procedureRecord(3, "        ") +
                           "\r\nP9\r\n";
  const Session session = runSession(initialized() + opened(Json(text).dump()) +
                                     request("1", "textDocument/documentSymbol", textDocument() + "}") + shutDown());
  const Json symbols = resultOf(session, 1);
  ASSERT_EQ(symbols.size(), 4u);
  // Kind 12 is Function in the protocol's list of symbol kinds, and 24, checked for the end record
  // below, is Event. The full range and the selection range are both the whole record, checksum
  // included.
  EXPECT_EQ(symbols[0], Json::parse(R"({"name":"MAINPROG","detail":"procedure 0 at $2FA3","kind":12,
      "range":{"start":{"line":0,"character":0},"end":{"line":0,"character":14}},
      "selectionRange":{"start":{"line":0,"character":0},"end":{"line":0,"character":14}}})"));
  // The name field is padded to eight characters with spaces, which the symbol drops.
  EXPECT_EQ(symbols[1]["name"], "SUB");
  EXPECT_EQ(symbols[1]["detail"], "procedure 12 at $2FA4");
  EXPECT_EQ(symbols[1]["range"]["start"]["line"], 2);
  // After the stop at line 4, as if it had loaded; a blank name is its number.
  EXPECT_EQ(symbols[2]["name"], "procedure 3");
  EXPECT_EQ(symbols[2]["detail"], "procedure 3 at $2FA7 (after the loader stops)");
  EXPECT_EQ(symbols[3]["name"], "end record");
  EXPECT_EQ(symbols[3]["detail"], "P9 (after the loader stops)");
  EXPECT_EQ(symbols[3]["kind"], 24);
}

TEST(LanguageServerSymbols, MarkedAsTheJsonReportsRecordsAre) {
  // A procedure number the loader refuses, then entries after its stop, one
  // of them refused too.
  const std::string text = procedureRecord(0, "MAINPROG") + "\r\n" + procedureRecord(100, "TOOHIGH ") + "\r\n" +
                           procedureRecord(1, "AFTER   ") + "\r\n" + procedureRecord(101, "ALSO    ") + "\r\nP9\r\n";
  const Session session = runSession(initialized() + opened(Json(text).dump()) +
                                     request("1", "textDocument/documentSymbol", textDocument() + "}") + shutDown());
  const Json symbols = resultOf(session, 1);
  // The four kinds of mark: none, refused at the stop, after the stop, and after the stop with an
  // error of its own.
  const struct {
    const char* name;
    const char* detail;
  } expected[] = {
      {"MAINPROG", "procedure 0 at $2FA3"},
      {"TOOHIGH", "procedure 100 at $2FA3 (refused: the loader stops here)"},
      {"AFTER", "procedure 1 at $2FA3 (after the loader stops)"},
      {"ALSO", "procedure 101 at $2FA3 (after the loader stops; in error)"},
      {"end record", "P9 (after the loader stops)"},
  };
  // The loop below indexes both lists with the same counter, so they must be equally long.
  ASSERT_EQ(symbols.size(), std::size(expected));
  // The JSON report's records, by line: their error and whether after the stop.
  FakePlatform json;
  // Runs the command-line checker on the same text, given as standard input, so that its report
  // and the symbols can be held against each other.
  json.arguments = {"halvornobjcheck", "--json", "--records", "-"};
  json.standardInput = text;
  (void)checker::runChecker(json);
  const Json records = Json::parse(json.standardOutput)["records"];
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(symbols[i]["name"], expected[i].name);
    EXPECT_EQ(symbols[i]["detail"], expected[i].detail);
    const Json& record = records.at(symbols[i]["range"]["start"]["line"].get<std::size_t>());
    const std::string detail = symbols[i]["detail"];
    // The mark in the symbol and the flag in the report must agree both ways. The entry at which
    // the loader stops is not itself after the stop, so TOOHIGH has an error but no after_stop.
    EXPECT_EQ(detail.find("after the loader stops") != std::string::npos, record["after_stop"].get<bool>());
    EXPECT_EQ(detail.find("refused") != std::string::npos || detail.find("in error") != std::string::npos,
              !record["error"].is_null());
  }
}

TEST(LanguageServerFeatures, RequestsOfTheWrongShapeOrOnNoOpenDocument) {
  // Left open like textDocument(), so each request can add its own members and the closing brace.
  const std::string other = R"({"textDocument":{"uri":"file:///other.obj"})";
  const Session session = runSession(
      initialized() + opened(Json(bad).dump()) + request("1", "textDocument/hover", textDocument() + "}") +
      request("2", "textDocument/hover", R"({"position":{"line":0,"character":0}})") +
      request("3", "textDocument/codeAction", textDocument() + R"(,"range":{"start":{"line":3},"end":{"line":1}}})") +
      request("4", "textDocument/documentSymbol", "[]") +
      request("5", "textDocument/hover", other + R"(,"position":{"line":0,"character":0}})") +
      request("6", "textDocument/codeAction", other + R"(,"range":{"start":{"line":0},"end":{"line":0}}})") +
      request("7", "textDocument/documentSymbol", other + "}") +
      request("8", "textDocument/hover", textDocument() + R"(,"position":{"line":-1,"character":0}})") + shutDown());
  // -32602 is the protocol's code for invalid params. Missing are the position in 1 and the
  // document in 2; request 3 has a range that ends before it starts, 4 an array for an object, and
  // 8 a negative line. Request 6 leaves out the characters as request 3 does and still gets a
  // result.
  for (const int id : {1, 2, 3, 4, 8}) {
    SCOPED_TRACE(id);
    const std::vector<Json> answers = answersTo(session, id);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["error"]["code"], -32602);
  }
  EXPECT_EQ(resultOf(session, 5), nullptr);
  // For a document that is not open, the two requests that answer with a list give an empty one
  // and not an error.
  EXPECT_EQ(resultOf(session, 6), Json::array());
  EXPECT_EQ(resultOf(session, 7), Json::array());
  // The shutdown at the end was still taken, so none of the bad requests ended the session.
  EXPECT_EQ(session.status, 0);
}

}  // namespace
}  // namespace halvorn::testing
