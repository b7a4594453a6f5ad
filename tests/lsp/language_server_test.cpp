// The server's lifecycle, its documents and settings, and every bad input
// answered as the protocol says, with the server serving on after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/diagnostics_message.h"
#include "lsp/outgoing_message.h"
#include "lsp/language_server_run.h"
#include "lsp/lsp_session.h"
#include "platform/fake_platform.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

// The object file of the example with a wrong checksum on its line 3.
const std::string BADCHECKSUM = R"("; a comment\r\n\r\nP104A9008DC6\r\nP9\r\n")";
// The same text with the right checksum, $C5. Both constants are JSON strings, quotes included:
// the raw literal leaves \r\n as escapes for the JSON parser, so they can be pasted into a message
// without dump().
const std::string MENDED = R"("; a comment\r\n\r\nP104A9008DC5\r\nP9\r\n")";

// Gives the codes in published order; a document without faults gives an empty vector, which
// differs from no publish at all.
std::vector<std::string> codesOf(const Json& publish) {
  std::vector<std::string> codes;
  for (const Json& diagnostic : publish["params"]["diagnostics"]) codes.push_back(diagnostic["code"]);
  return codes;
}

TEST(LanguageServerLifecycle, InitializeShutdownExit) {
  // shutDown() sends the shutdown request with the id "end" and then exit. The request after it
  // has to stay unanswered, which leaves two messages: the answers to initialize and to shutdown.
  const Session session = runSession(initialized() + shutDown() + request("9", "shutdown", ""));
  EXPECT_EQ(session.status, 0);
  EXPECT_EQ(session.unframed, "");
  ASSERT_EQ(session.messages.size(), 2u);  // nothing after exit is read
  const Json& capabilities = session.messages[0]["result"]["capabilities"];
  EXPECT_EQ(session.messages[0]["id"], 0);
  EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
  // Change 1 stands for full synchronisation: the client sends the whole text with each change.
  // The server turns incremental changes down, so the two must stay in step.
  EXPECT_EQ(capabilities["textDocumentSync"], Json::parse(R"({"openClose":true,"change":1})"));
  EXPECT_EQ(session.messages[0]["result"]["serverInfo"]["name"], "halvornobjcheck");
  EXPECT_EQ(session.messages[1], Json::parse(R"({"jsonrpc":"2.0","id":"end","result":null})"));
}

TEST(LanguageServerLifecycle, ExitStatusZeroOnlyAfterShutdown) {
  // The end of the input counts as exit does: status 0 if shutdown was taken before it, otherwise
  // 1. An input that never began is a 1 as well.
  const struct {
    const char* what;
    std::string input;
    int status;
  } rows[] = {
      {"exit without shutdown", initialized() + notification("exit", ""), 1},
      {"exit before initialize", notification("exit", ""), 1},
      {"input ends after shutdown", initialized() + request("1", "shutdown", ""), 0},
      {"input ends without shutdown", initialized(), 1},
      {"no input at all", "", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(runSession(row.input).status, row.status);
  }
}

TEST(LanguageServerLifecycle, PositionEncodingUtf8OnlyWhereOffered) {
  // UTF-8 is agreed on wherever the client's list has it, even after UTF-16. A list without it, or
  // a value that is no list, gives UTF-16, the protocol's default, and is not an error.
  const struct {
    const char* offered;
    const char* agreed;
  } rows[] = {
      {"[]", "utf-16"},
      {R"(["utf-8"])", "utf-8"},
      {R"(["utf-16","utf-8"])", "utf-8"},
      {R"(["utf-32","utf-16"])", "utf-16"},
      {R"("utf-8")", "utf-16"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offered);
    const Session session =
        runSession(initialized(std::string(R"({"capabilities":{"general":{"positionEncodings":)") + row.offered + "}}}"));
    // Guards the index below: with no message at all, messages[0] would read outside the vector.
    ASSERT_FALSE(session.messages.empty());
    EXPECT_EQ(session.messages[0]["result"]["capabilities"]["positionEncoding"], row.agreed);
  }
}

TEST(LanguageServerLifecycle, RequestsRefusedOutsideTheRunningState) {
  // One stream that passes through all the states: not yet initialized, running, shut down. The
  // document is opened once before and once after the running state.
  const Session session = runSession(request("1", "shutdown", "") + opened(MENDED) + initialized() +
                                     request("2", "initialize", R"({"capabilities":{}})") + request("3", "shutdown", "") +
                                     request("4", "shutdown", "") + opened(MENDED));
  EXPECT_EQ(answersTo(session, 1)[0]["error"]["code"], -32002);  // ServerNotInitialized
  EXPECT_EQ(answersTo(session, 2)[0]["error"]["code"], -32600);  // a second initialize
  EXPECT_EQ(answersTo(session, 3)[0]["result"], nullptr);
  EXPECT_EQ(answersTo(session, 4)[0]["error"]["code"], -32600);  // after shutdown
  // Opening a sound document publishes an empty list when it is taken, so the lack of any publish
  // shows that both notifications were dropped, not that there was nothing to report.
  EXPECT_TRUE(withMethod(session, "textDocument/publishDiagnostics").empty());
}

TEST(LanguageServerLifecycle, EveryRequestTakenOnlyWhileRunning) {
  // Each row of the table of methods with its phases, and a method it lacks.
  const std::string on = R"({"textDocument":{"uri":"file:///a.obj"})";
  // The params are right for each method, so the state alone can be the reason for the refusal.
  // The last method is unknown to the server, and still gets the answer about the state, not
  // -32601: the state is looked at first.
  const struct {
    const char* method;
    std::string params;
  } rows[] = {
      {"shutdown", ""},
      {"textDocument/hover", on + R"(,"position":{"line":2,"character":0}})"},
      {"textDocument/codeAction",
       on + R"(,"range":{"start":{"line":0,"character":0},"end":{"line":3,"character":0}},"context":{"diagnostics":[]}})"},
      {"textDocument/documentSymbol", on + "}"},
      {"textDocument/rename", on + "}"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.method);
    // The same request is sent twice, before initialize as id 1 and after shutdown as id 3. In the
    // row of shutdown itself, request 3 is a second shutdown.
    const Session session = runSession(request("1", row.method, row.params) + initialized() + opened(BADCHECKSUM) +
                                       request("2", "shutdown", "") + request("3", row.method, row.params));
    ASSERT_EQ(answersTo(session, 1).size(), 1u);
    EXPECT_EQ(answersTo(session, 1)[0]["error"]["code"], -32002);  // ServerNotInitialized
    ASSERT_EQ(answersTo(session, 3).size(), 1u);
    EXPECT_EQ(answersTo(session, 3)[0]["error"]["code"], -32600);  // after shutdown
  }
}

TEST(LanguageServerLifecycle, NullParamsAreNone) {
  // As an older eglot sends shutdown and exit, and any message so.
  const auto withNull = [](std::string_view id, std::string_view method) {
    std::string body = R"({"jsonrpc":"2.0",)";
    if (!id.empty()) body += R"("id":)" + std::string(id) + ",";
    return framed(body + R"("method":")" + std::string(method) + R"(","params":null})");
  };
  // The usual ending of a session, but with null params on both messages. Each row that holds it
  // can end with status 0 only if both were taken.
  const std::string ended = withNull(R"("end")", "shutdown") + withNull("", "exit");
  // Null is treated as if params were absent. Where a method needs none, the message is simply
  // taken; a request that needs them is answered with -32602. A notification can have no answer,
  // so its failure goes to the client's log instead.
  const struct {
    const char* what;
    std::string input;
    int code;  // of the answer to request 1; 0 for none
    std::size_t logged;
    int status;
  } rows[] = {
      {"shutdown and exit", initialized() + ended, 0, 0, 0},
      {"initialize: it needs params", withNull("1", "initialize") + initialized() + ended, -32602, 0, 0},
      {"initialized and a configuration change: nothing to do",
       request("0", "initialize", R"({"capabilities":{}})") + withNull("", "initialized") +
           withNull("", "workspace/didChangeConfiguration") + ended,
       0, 0, 0},
      {"a request that needs params", initialized() + withNull("1", "textDocument/hover") + ended, -32602, 0, 0},
      {"a notification that needs params", initialized() + withNull("", "textDocument/didOpen") + ended, 0, 1, 0},
      {"exit without shutdown", initialized() + withNull("", "exit"), 0, 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Request 9 follows the exit of every row. An answer to it would mean that the null params had
    // kept exit from being understood.
    const Session session = runSession(row.input + request("9", "shutdown", ""));
    EXPECT_EQ(session.status, row.status);
    EXPECT_TRUE(answersTo(session, 9).empty());  // nothing after exit is read
    // The row with status 1 sends no shutdown, so it has no answer under "end" to look for.
    if (row.status == 0) {
      ASSERT_EQ(answersTo(session, "end").size(), 1u);
      EXPECT_EQ(answersTo(session, "end")[0]["result"], nullptr);
    }
    const std::vector<Json> first = answersTo(session, 1);
    if (row.code == 0) {
      EXPECT_TRUE(first.empty());
    } else {
      ASSERT_EQ(first.size(), 1u);
      EXPECT_EQ(first[0]["error"]["code"], row.code);
    }
    EXPECT_EQ(withMethod(session, "window/logMessage").size(), row.logged);
  }
}

TEST(LanguageServerLifecycle, InitializeWithParamsOfTheWrongShape) {
  // Two codes for two levels. An array is a valid shape for params in JSON-RPC, so initialize
  // itself refuses it with -32602. A bare number makes the message no valid request, which is
  // -32600 before any method sees it.
  const struct {
    const char* params;
    int code;
  } rows[] = {
      {"", -32602},  // none
      {"[]", -32602},
      {R"({"capabilities":"all"})", -32602},
      {"5", -32600},  // params must be structured
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.params);
    const Session session = runSession(request("0", "initialize", row.params) + initialized() + shutDown());
    // Both initialize requests have the id 0, so the answers are told apart by their place: the
    // refusal, the right one, then the one to shutdown.
    ASSERT_EQ(session.messages.size(), 3u);
    EXPECT_EQ(session.messages[0]["error"]["code"], row.code);
    EXPECT_TRUE(session.messages[1].contains("result"));  // a right one is still taken
    EXPECT_EQ(session.status, 0);
  }
}

TEST(LanguageServerDocuments, PublishedOnOpenAndChangeClearedOnClose) {
  // Sent twice below, once while the document is open and once after it was closed. MENDED brings
  // its own quotes.
  const std::string change = R"({"textDocument":{"uri":"file:///a.obj","version":2},"contentChanges":[{"text":)" +
                             MENDED + "}]}";
  const Session session =
      runSession(initialized() + opened(BADCHECKSUM) + notification("textDocument/didChange", change) +
                 notification("textDocument/didClose", R"({"textDocument":{"uri":"file:///a.obj"}})") +
                 notification("textDocument/didChange", change) + shutDown());
  const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
  // Open, change and close publish once each. A fourth would come from the change after the close.
  ASSERT_EQ(published.size(), 3u);
  EXPECT_EQ(published[0]["params"], Json::parse(R"({"uri":"file:///a.obj","version":1,"diagnostics":[
      {"range":{"start":{"line":2,"character":10},"end":{"line":2,"character":12}},"severity":1,
       "code":"checksum-mismatch","source":"halvornobjcheck",
       "message":"checksum $C6, but the fields give $C5; the loader stops at this line"}]})"));
  EXPECT_EQ(published[1]["params"], Json::parse(R"({"uri":"file:///a.obj","version":2,"diagnostics":[]})"));
  // Closing publishes an empty list, so that the client drops what it still shows. It has no
  // version, as no open text is left for one to belong to.
  EXPECT_EQ(published[2]["params"], Json::parse(R"({"uri":"file:///a.obj","diagnostics":[]})"));
  // The change to a closed document is passed over, in the client's log.
  ASSERT_EQ(withMethod(session, "window/logMessage").size(), 1u);
  EXPECT_EQ(session.status, 0);
}

TEST(LanguageServerDocuments, RangesCountTheAgreedEncodingsUnits) {
  // Text after the checksum: a two-byte and a four-byte character, warned
  // about from column 13, the byte after the checksum, to the line's end:
  // three UTF-16 units, six UTF-8 ones.
  const std::string text = R"("P104A9008DC5\u00e9\ud83d\ude00\r\nP9\r\n")";
  // The checksum ends after 12 ASCII characters. Then come 1 + 2 units in UTF-16, which makes 15,
  // or 2 + 4 in UTF-8, which makes 18.
  const struct {
    const char* offered;
    int end;
  } rows[] = {{"[]", 15}, {R"(["utf-8"])", 18}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offered);
    const Session session = runSession(
        initialized(std::string(R"({"capabilities":{"general":{"positionEncodings":)") + row.offered + "}}}") +
        opened(text));
    const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
    ASSERT_EQ(published.size(), 1u);
    // Stops here if another code came, since the range checked below belongs to this one.
    ASSERT_EQ(codesOf(published[0]), std::vector<std::string>{"text-after-checksum"});
    const Json& range = published[0]["params"]["diagnostics"][0]["range"];
    // Only ASCII stands before the start, so it is 12 in both encodings; the diagnostics' own
    // columns count from 1, the protocol's characters from 0.
    EXPECT_EQ(range["start"], Json::parse(R"({"line":0,"character":12})"));
    EXPECT_EQ(range["end"]["character"], row.end);
  }
}

TEST(LanguageServerDocuments, RangeEndingOrStartingInsideACharacterTakesItWhole) {
  // Line 1: data byte 1 (column 6, one byte) is the first byte of a
  // two-byte character; line 2: the checksum field begins with the second
  // byte of one and ends past the line; line 3: the checksum field lies
  // inside a four-byte character.
  const std::string text = R"("P103A\u00e9008D\r\nP400ABCDEFG\u00e9\r\nP400ABCDEF\ud83d\ude00\r\nP9\r\n")";
  const struct {
    const char* offered;
    int ranges[3][2];  // start and end character of each line's diagnostic
  } rows[] = {
      {"[]", {{5, 6}, {11, 12}, {10, 12}}},
      {R"(["utf-8"])", {{5, 7}, {11, 13}, {10, 14}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offered);
    const Session session = runSession(
        initialized(std::string(R"({"capabilities":{"general":{"positionEncodings":)") + row.offered + "}}}") +
        opened(text));
    const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
    ASSERT_EQ(published.size(), 1u);
    const Json& diagnostics = published[0]["params"]["diagnostics"];
    ASSERT_EQ(diagnostics.size(), 3u);
    // One diagnostic per line, in line order, so the counter serves as the line number and as the
    // index in both lists. A second fault on a line would break that, which the size check above
    // rules out.
    for (int line = 0; line < 3; ++line) {
      SCOPED_TRACE(line);
      const Json& range = diagnostics[line]["range"];
      EXPECT_EQ(diagnostics[line]["code"], "not-hex");
      EXPECT_EQ(range["start"], Json({{"line", line}, {"character", row.ranges[line][0]}}));
      EXPECT_EQ(range["end"], Json({{"line", line}, {"character", row.ranges[line][1]}}));
    }
  }
}

TEST(LanguageServerDocuments, DiagnosticWithoutColumnCoversItsLine) {
  const Session session = runSession(initialized() + opened(R"("P104A9008DC5\r\nP9\r\nmore\u00e9\r\n")"));
  const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 1u);
  ASSERT_EQ(codesOf(published[0]), std::vector<std::string>{"lines-after-end"});
  EXPECT_EQ(published[0]["params"]["diagnostics"][0]["range"],
            Json::parse(R"({"start":{"line":2,"character":0},"end":{"line":2,"character":5}})"));
}

TEST(LanguageServerDocuments, EveryMessageValidUtf8WhateverTheBytes) {
  // A diagnostic on a line holding bytes that are no UTF-8, as a field that
  // cuts a character gives them.
  using diagnostics::arg;
  // Built by hand, because a text that came through JSON is valid UTF-8 as a whole, and this test
  // needs a line that is not. The character argument 0xC3 is the first byte of a two-byte
  // character, alone.
  const lsp::Diagnostic diagnostic = diagnostics::makeDiagnostic<DiagnosticCode::notHex>(
      {1, 5, 12}, arg<"character">(0xC3), arg<"field">(diagnostics::fieldArgument(diagnostics::Field::name)));
  lsp::LineIndex lines;
  // Three whole letters é and the first byte of a fourth, with nothing after it.
  const std::string text = "P400\xC3\xA9\xC3\xA9\xC3\xA9\xC3";
  lines.index(text);
  std::string out;
  // The diagnostic and the line index are handed over by pointer, so both must outlive the call.
  lsp::makeNotification(out, lsp::publishDiagnosticsMethod,
                        lsp::PublishDiagnosticsParams{"file:///n\xC3\xA9.obj", 1, {&diagnostic, 1}, &lines});
  Json parsed;
  // The parser refuses ill-formed UTF-8, so a parse without an exception is the proof that the
  // message is valid.
  ASSERT_NO_THROW(parsed = Json::parse(out));
  EXPECT_EQ(parsed["params"]["uri"], "file:///n\xC3\xA9.obj");  // valid UTF-8 stays as it is
  // P400 gives 4 units, the three whole letters 3, and the stray byte at the end counts as 1: 8 in
  // all.
  EXPECT_EQ(parsed["params"]["diagnostics"][0]["range"]["end"]["character"], 8);
  // And through the server: a procedure name field that cuts a character.
  const Session session = runSession(initialized() + opened(R"("P400\u00e9\u00e9\u00e9\u00e9\u00e9\r\nP9\r\n")"));
  EXPECT_EQ(withMethod(session, "textDocument/publishDiagnostics").size(), 1u);
  // A name field that keeps the first byte of "é": U+FFFD for that byte in
  // the symbol and the hover, the rest as it is.
  const std::string on = R"({"textDocument":{"uri":"file:///a.obj"})";
  // The name field is eight bytes: ABCDEFG and the first of the two bytes of é. The second byte
  // falls into the checksum field.
  const Session cut = runSession(initialized() + opened(R"("P400ABCDEFG\u00e9A2\r\nP9\r\n")") +
                                 request("1", "textDocument/documentSymbol", on + "}") +
                                 request("2", "textDocument/hover", on + R"(,"position":{"line":0,"character":0}})"));
  ASSERT_EQ(answersTo(cut, 1).size(), 1u);
  // EF BF BD is U+FFFD in UTF-8, standing in for the one byte that could not be shown.
  EXPECT_EQ(answersTo(cut, 1)[0]["result"][0]["name"], "ABCDEFG\xEF\xBF\xBD");
  ASSERT_EQ(answersTo(cut, 2).size(), 1u);
  EXPECT_NE(answersTo(cut, 2)[0]["result"]["contents"]["value"].get<std::string>().find("ABCDEFG"), std::string::npos);
}

TEST(LanguageServerConfiguration, LoadAddressFromOptionsAndChanges) {
  // Three code bytes fit at the default address, not at $FFF0 where the
  // store's top is kept free.
  const std::string text = R"("P104A9008DC5\r\nP9\r\n")";
  const auto configured = [](const char* settings) {
    return notification("workspace/didChangeConfiguration", std::string(R"({"settings":)") + settings + "}");
  };
  // 65520 is $FFF0 and 12195 is $2FA3, the default. A `published` of {{}} means one publish
  // without any code, the one made on opening, so a further entry means that the document was
  // checked again.
  const struct {
    const char* what;
    std::string input;
    std::vector<std::vector<std::string>> published;  // the codes of each publish
    std::size_t userWarnings;
  } rows[] = {
      {"the default", initialized() + opened(text), {{}}, 0},
      {"from initializationOptions", initialized(R"({"initializationOptions":{"halvorn":{"loadAddress":65520}}})") +
                                         opened(text),
       {{"store-exhausted"}}, 0},
      {"changed: every open document checked again",
       initialized() + opened(text) + configured(R"({"halvorn":{"loadAddress":"$FFF0"}})") +
           configured(R"({"halvorn":{}})"),
       {{}, {"store-exhausted"}, {}}, 0},
      {"the same address: nothing to check again",
       initialized() + opened(text) + configured(R"({"halvorn":{"loadAddress":12195}})"), {{}}, 0},
      {"no section of ours, or none at all",
       initialized() + opened(text) + configured(R"({"other":1})") + configured("null") +
           notification("workspace/didChangeConfiguration", "{}"),
       {{}}, 0},
      {"out of range, of the wrong kind: told to the user, the address kept",
       initialized(R"({"initializationOptions":{"halvorn":{"loadAddress":-1}}})") + opened(text) +
           configured(R"({"halvorn":{"loadAddress":65536}})") + configured(R"({"halvorn":{"loadAddress":1.5}})") +
           configured(R"({"halvorn":{"loadAddress":"12 bytes"}})") + configured(R"({"halvorn":4096})"),
       {{}}, 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // In the third row the second change has an empty halvorn section, which brings the default
    // address back and not the one last set. A change with no halvorn section at all leaves the
    // address alone.
    const Session session = runSession(row.input);
    std::vector<std::vector<std::string>> published;
    for (const Json& message : withMethod(session, "textDocument/publishDiagnostics")) {
      published.push_back(codesOf(message));
    }
    EXPECT_EQ(published, row.published);
    // Five messages in the last row: one for the option of -1, one each for 65536, 1.5 and "12
    // bytes", and one for a section that is a number. None of them causes a new check.
    EXPECT_EQ(withMethod(session, "window/showMessage").size(), row.userWarnings);
  }
}

TEST(LanguageServerConfiguration, EncodingFromOptionsAndChanges) {
  // A name with é, a byte in Latin-1 and two in UTF-8, whose checksum is the
  // Latin-1 file's: checked as UTF-8 the field after the name is off by one.
  const std::string text = Json("P400ABCDE\xC3\xA9" "FA" + procedureRecord(0, "ABCDE\xE9" "FA").substr(12) +
                                "\r\nP9\r\n").dump();
  // Read as UTF-8, the eight bytes of the name end after F, because é takes two. The checksum
  // field is then A and the first checksum digit, which gives the mismatch, and the second digit
  // is left over as text after the checksum.
  const std::vector<std::string> asUtf8 = {"checksum-mismatch", "text-after-checksum"};
  const auto configured = [](const char* section) {
    return notification("workspace/didChangeConfiguration", std::string(R"({"settings":{"halvorn":)") + section + "}}");
  };
  // Starts a session in which the text above is sound from the first publish on.
  const std::string inLatin1 = initialized(R"({"initializationOptions":{"halvorn":{"encoding":"latin-1"}}})");
  // A change that alters both settings gives one publish, not two, and one that spells the same
  // encoding differently gives none. Each setting is judged by itself: a bad load address is
  // reported while the encoding beside it is taken. A null encoding is reported like a wrong one,
  // but an empty section restores the default.
  const struct {
    const char* what;
    std::string input;
    std::vector<std::vector<std::string>> published;  // the codes of each publish
    std::vector<std::string> told;  // what each message to the user says must be mended
  } rows[] = {
      {"the default, UTF-8", initialized() + opened(text), {asUtf8}, {}},
      {"from initializationOptions", inLatin1 + opened(text), {{}}, {}},
      {"changed: every open document checked again",
       initialized() + opened(text) + configured(R"({"encoding":"latin-1"})") + configured("{}"), {asUtf8, {}, asUtf8},
       {}},
      {"the same encoding, spelled otherwise: nothing to check again",
       inLatin1 + opened(text) + configured(R"({"encoding":"ISO-8859-1"})"), {{}}, {}},
      {"the load address and the encoding at once: one check",
       initialized() + opened(text) + configured(R"({"loadAddress":0,"encoding":"latin-1"})"), {asUtf8, {}}, {}},
      {"an encoding of no name or kind known: told to the user, the encoding kept",
       inLatin1 + opened(text) + configured(R"({"encoding":"latin-2"})") + configured(R"({"encoding":1252})") +
           configured(R"({"encoding":null})"),
       {{}}, {"halvorn.encoding", "halvorn.encoding", "halvorn.encoding"}},
      {"a bad load address beside a good encoding: the encoding taken",
       initialized() + opened(text) + configured(R"({"loadAddress":-1,"encoding":"latin-1"})"), {asUtf8, {}},
       {"halvorn.loadAddress"}},
      {"a section that is no object: told, both kept", inLatin1 + opened(text) + configured("[]"), {{}},
       {"the halvorn settings"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Session session = runSession(row.input);
    std::vector<std::vector<std::string>> published;
    for (const Json& message : withMethod(session, "textDocument/publishDiagnostics")) {
      published.push_back(codesOf(message));
    }
    EXPECT_EQ(published, row.published);
    std::vector<std::string> told;
    for (const Json& message : withMethod(session, "window/showMessage")) {
      const std::string said = message["params"]["message"];
      // Keeps the part before " must ", which names the setting, so the test does not hang on the
      // rest of the wording. A message without that word stays whole and fails the comparison.
      told.push_back(said.substr(0, said.find(" must ")));
    }
    EXPECT_EQ(told, row.told);
  }
}

TEST(LanguageServerConfiguration, TheHighestLoadAddressAsANumberOrAText) {
  const std::string text = R"("P104A9008DC5\r\nP9\r\n")";
  const std::string hover =
      request("1", "textDocument/hover", R"({"textDocument":{"uri":"file:///a.obj"},"position":{"line":0,"character":0}})");
  // The address is JSON text, so a row passes a bare number or a quoted string with the same
  // lambda.
  const auto configured = [](const char* address) {
    return notification("workspace/didChangeConfiguration",
                        std::string(R"({"settings":{"halvorn":{"loadAddress":)") + address + "}}}");
  };
  const auto options = [](const char* address) {
    return initialized(std::string(R"({"capabilities":{},"initializationOptions":{"halvorn":{"loadAddress":)") +
                       address + "}}}");
  };
  // 65535 and "$FFFF" are the same address and the highest one accepted: 65536 is refused in the
  // test of the load address above.
  const struct {
    const char* what;
    std::string input;
  } rows[] = {
      {"a number in initializationOptions", options("65535") + opened(text)},
      {"a number in a configuration change", initialized() + opened(text) + configured("65535")},
      {"a text in initializationOptions", options(R"("$FFFF")") + opened(text)},
      {"a text in a configuration change", initialized() + opened(text) + configured(R"("$FFFF")")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Session session = runSession(row.input + hover + shutDown());
    EXPECT_TRUE(withMethod(session, "window/showMessage").empty());
    // The rows that set the address by a change publish twice, first for the default address and
    // then for the new one. The last publish is the one to look at in every row.
    const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(codesOf(published.back()), std::vector<std::string>{"store-exhausted"});
    ASSERT_EQ(answersTo(session, 1).size(), 1u);
    // Three bytes from $FFFF end at $10001. The first 33 characters reach the 10 of that address
    // and show that it goes on to five digits instead of wrapping round to $0001.
    EXPECT_EQ(answersTo(session, 1)[0]["result"]["contents"]["value"].get<std::string>().substr(0, 33),
              "P1 3 bytes A9 00 8D at $FFFF..$10");
  }
}

// One bad input after initialize, then a shutdown that must still be
// answered: the answer the bad input gets, if any.
struct BadInput {
  const char* what;
  std::string input;
  Json id;       // of the error answer; discarded for none
  // Error codes of JSON-RPC are negative, which leaves 0 free to mean that no error answer may
  // come.
  int code = 0;  // 0: no answer at all
  std::size_t logged = 0;  // window/logMessage notifications
};

TEST(LanguageServerBadInput, EachAnsweredAsTheProtocolSaysAndServingGoesOn) {
  // A discarded value is no JSON value at all, unlike null, which is a real expectation here: it
  // is the id of an answer to a message whose own id could not be read.
  const Json NONE = Json(Json::value_t::discarded);
  std::string wideArray = "[";
  // 1,048,576 zeros, and one more from the line below, which closes the array without a trailing
  // comma. The text is valid JSON, so the refusal has to come from the number of values.
  for (int i = 0; i < (1 << 20); ++i) wideArray += "0,";
  wideArray += "0]";
  // -32700 is for bytes that cannot be parsed, bad headers among them, and -32600 for JSON that is
  // no valid request. -32601 is for a method that cannot be requested, even if it exists as a
  // notification. The id is repeated in the answer where it is a valid one, and is null otherwise.
  // Unknown notifications and stray responses pass without a word, while known notifications with
  // bad contents are logged.
  const BadInput rows[] = {
      {"invalid JSON", framed("{\"jsonrpc\":"), nullptr, -32700},
      {"JSON but no object", framed("[1,2]"), nullptr, -32600},
      {"no jsonrpc member", framed(R"({"id":1,"method":"x"})"), 1, -32600},
      {"jsonrpc of another version", framed(R"({"jsonrpc":"1.0","id":"a","method":"x"})"), "a", -32600},
      {"an id that is a fraction", framed(R"({"jsonrpc":"2.0","id":1.5,"method":"x"})"), nullptr, -32600},
      {"an id that is an object", framed(R"({"jsonrpc":"2.0","id":{},"method":"x"})"), nullptr, -32600},
      {"a method that is no string", framed(R"({"jsonrpc":"2.0","id":2,"method":7})"), 2, -32600},
      {"params that are a number", request("3", "x", "7"), 3, -32600},
      {"neither method nor result", framed(R"({"jsonrpc":"2.0","id":4})"), 4, -32600},
      {"an unknown request", request("5", "textDocument/unknown", "{}"), 5, -32601},
      {"an unknown $/ request", request("6", "$/unknown", "{}"), 6, -32601},
      {"a notification's method as a request", request("7", "textDocument/didOpen", "{}"), 7, -32601},
      {"nested past the bound", framed(std::string(200, '[') + std::string(200, ']')), nullptr, -32600},
      {"more values than the bound", framed(wideArray), nullptr, -32600},
      {"headers without Content-Length", "Content-Type: x\r\n\r\n{}", nullptr, -32700},
      {"a length that is not a number", "Content-Length: twelve\r\n\r\n{}", nullptr, -32700},
      {"a header line without a colon", "Content-Length 2\r\n\r\n{}", nullptr, -32700},
      {"an unknown notification", notification("$/setTrace", R"({"value":"off"})"), NONE},
      {"a response to no request", framed(R"({"jsonrpc":"2.0","id":8,"result":null})"), NONE},
      {"a change to a document never opened",
       notification("textDocument/didChange", R"({"textDocument":{"uri":"file:///b"},"contentChanges":[{"text":""}]})"),
       NONE, 0, 1},
      {"an incremental change", opened(MENDED) + notification("textDocument/didChange",
           R"({"textDocument":{"uri":"file:///a.obj"},"contentChanges":[{"range":{},"text":""}]})"), NONE, 0, 1},
      {"a didOpen without text", notification("textDocument/didOpen", R"({"textDocument":{"uri":"file:///c"}})"),
       NONE, 0, 1},
      {"a didClose of params of the wrong shape", notification("textDocument/didClose", "[]"), NONE, 0, 1},
  };
  for (const BadInput& row : rows) {
    // Blocks of one byte split each header and each body at every possible place; blocks of 65536
    // bytes can bring several messages in one read. The outcome must be the same.
    for (const std::size_t block : {std::size_t{1}, std::size_t{1} << 16}) {
      SCOPED_TRACE(std::string(row.what) + ", read blocks of " + std::to_string(block));
      const Session session = runSession(initialized() + row.input + shutDown(), block);
      // Status 0 needs the shutdown and the exit behind the bad input, so it shows that the server
      // found the start of the next message.
      EXPECT_EQ(session.status, 0);
      EXPECT_EQ(answersTo(session, "end").size(), 1u);
      EXPECT_EQ(withMethod(session, "window/logMessage").size(), row.logged);
      // Gathers errors from the whole session and not by id, since the expected id may be null and
      // an unexpected error could have any.
      std::vector<Json> errors;
      for (const Json& message : session.messages) {
        if (message.contains("error")) errors.push_back(message);
      }
      if (row.code == 0) {
        // The text after << is evaluated only when the check fails, and then there is a first
        // error to show.
        EXPECT_TRUE(errors.empty()) << errors[0];
        // Skips the comparisons below, for which these rows have neither an error nor an id.
        continue;
      }
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0]["id"], row.id);
      EXPECT_EQ(errors[0]["error"]["code"], row.code);
      EXPECT_TRUE(errors[0]["error"]["message"].is_string());
    }
  }
}

TEST(LanguageServerBadInput, DocumentsThatAreNoObjectFile) {
  // Three documents under three URIs: control characters and a last line without a line end, no
  // text at all, and a record of 304 characters. The quotes of the last are put on by hand around
  // the repeated zeros.
  const Session session = runSession(initialized() + opened(R"("\u0000\u00ff\r\nPPPP\r\n\u001a\r\nP9")") +
                                     opened(R"("")", "file:///empty") + opened(R"("P1FF)" + std::string(300, '0') + "\"",
                                                                                "file:///long") +
                                     shutDown());
  // One publish per document, whatever it says: the test asks that each was checked, not which
  // faults were found.
  EXPECT_EQ(withMethod(session, "textDocument/publishDiagnostics").size(), 3u);
  EXPECT_EQ(session.status, 0);
}

TEST(LanguageServerBadInput, BodyPastTheBoundPassedOver) {
  // 67108865 is 64 MiB plus one byte, the smallest length past that size.
  std::string input = initialized() + "Content-Length: 67108865\r\n\r\n";
  // The body is sent in full, so that the next header stands exactly where the announced length
  // ends. The spaces would be no JSON even if they were read.
  input.append(67108865, ' ');
  const Session session = runSession(input + shutDown());
  // The answers to initialize, to the long message and to shutdown. The body was passed over
  // before an id could be read from it, so the error has the id null.
  ASSERT_EQ(session.messages.size(), 3u);
  EXPECT_EQ(session.messages[1]["error"]["code"], -32600);
  EXPECT_EQ(session.messages[1]["id"], nullptr);
  EXPECT_EQ(session.status, 0);
}

TEST(LanguageServerBadInput, InputCutShortEndsTheSession) {
  // Cut in the body, inside a header line, and before the empty line that ends the headers.
  for (const char* tail : {"Content-Length: 50\r\n\r\n{\"jsonrpc\"", "Content-Length: 5", "Content-Length: 2\r\n"}) {
    SCOPED_TRACE(tail);
    const Session session = runSession(initialized() + request("1", "shutdown", "") + tail);
    // The answers to initialize and shutdown alone: the unfinished message gets no error. As
    // shutdown came before the cut, the status is 0.
    EXPECT_EQ(session.messages.size(), 2u);
    EXPECT_EQ(session.status, 0);
  }
}

TEST(LanguageServerBadInput, FailedStandardOutputEndsTheSession) {
  FakePlatform platform;
  platform.standardInput = initialized() + opened(MENDED) + shutDown();
  // Makes a write to standard output fail after the session has begun.
  platform.failures.push_back({Call::WriteStandardOutput, 1, 232});
  // The input holds a proper shutdown and exit, which would give 0. The 1 comes from the failed
  // write, since a client that gets no answers cannot be served.
  EXPECT_EQ(lsp::runLanguageServer(platform), 1);
  // A short write is finished by the next one.
  FakePlatform shortWrites;
  shortWrites.standardInput = initialized() + shutDown();
  shortWrites.failures.push_back({Call::WriteStandardOutput, 0, 0, 7});
  // A write that takes only part of the bytes is no failure: the session runs to its end with
  // status 0.
  EXPECT_EQ(lsp::runLanguageServer(shortWrites), 0);
  EXPECT_EQ(shortWrites.standardOutput.substr(0, 16), "Content-Length: ");
  // The null result belongs to the answer to shutdown, the last message. Finding it together with
  // the header at the very start shows that the output went on after the short write.
  EXPECT_NE(shortWrites.standardOutput.find("\"result\":null"), std::string::npos);
}

}  // namespace
}  // namespace halvorn::testing
