// The built checker's --lsp through pipes, as an editor starts it: the
// framing byte for byte (no line end translated on any system), the
// diagnostics of a shipped example, and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/process_runner.h"
#include "e2e/scratch_directory.h"
#include "e2e/shipped_examples.h"
#include "lsp/lsp_session.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

// Each test hands over its whole session before it reads any answer, so a later message in the
// input cannot depend on an earlier reply.
class LanguageServerPipe : public ScratchDirectoryTest {
 protected:
  Session serve(const std::string& input) {
    ProcessOptions options;
    options.program = HALVORN_CHECKER_PATH;
    options.input = input;
    const ProcessResult result = runLoader(directory(), {"--lsp"}, options);
    // An EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a Session.
    EXPECT_EQ(result.error, "");
    return readSession(result.status, result.output);
  }
};

TEST_F(LanguageServerPipe, ExampleDiagnosedThenShutDown) {
  // Going through Json quotes the file's bytes and escapes its line ends, so the text can stand as
  // a JSON value inside the didOpen message.
  const std::string text = Json(readBytes(EXAMPLES / "bad-checksum.obj")).dump();
  const Session session = serve(initialized() + opened(text) + shutDown());
  EXPECT_EQ(session.status, 0);
  EXPECT_EQ(session.unframed, "");
  const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 1u);
  const Json& diagnostics = published[0]["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0]["code"], "checksum-mismatch");
  // Positions count from zero, so this is the eleventh character of the fourth line.
  EXPECT_EQ(diagnostics[0]["range"]["start"], Json::parse(R"({"line":3,"character":10})"));
  EXPECT_EQ(answersTo(session, "end").size(), 1u);
}

TEST_F(LanguageServerPipe, HoverQuickFixAndSymbolsOfAnExample) {
  const std::string text = Json(readBytes(EXAMPLES / "bad-checksum.obj")).dump();
  const std::string document = R"({"textDocument":{"uri":"file:///a.obj"})";
  const Session session = serve(
      initialized() + opened(text) +
      request("1", "textDocument/hover", document + R"(,"position":{"line":3,"character":0}})") +
      request("2", "textDocument/codeAction",
              document + R"(,"range":{"start":{"line":3,"character":0},"end":{"line":3,"character":0}},)"
                         R"("context":{"diagnostics":[],"only":["quickfix"]}})") +
      request("3", "textDocument/documentSymbol", document + "}") + shutDown());
  EXPECT_EQ(session.status, 0);
  // Copied into a string because answersTo returns a temporary vector; a reference into it would
  // dangle after this statement.
  const std::string hover = answersTo(session, 1).at(0)["result"]["contents"]["value"];
  EXPECT_NE(hover.find("checksum $C6, but the fields give $C5"), std::string::npos) << hover;
  // Each at(0) throws when the answer, action or edit is missing, which fails the test instead of
  // reading past an empty array.
  const Json edit = answersTo(session, 2).at(0)["result"].at(0)["edit"]["changes"]["file:///a.obj"].at(0);
  // The end is exclusive: characters 10 and 11 are replaced, the two checksum digits C6 that the
  // hover names.
  EXPECT_EQ(edit, Json::parse(R"({"range":{"start":{"line":3,"character":10},"end":{"line":3,"character":12}},
                                   "newText":"C5"})"));
  EXPECT_TRUE(answersTo(session, 3).at(0)["result"].is_array());
}

TEST_F(LanguageServerPipe, BadInputAnsweredAndExitWithoutShutdownIsOne) {
  // Three faults in a row: a length that is no number, a well-framed body that is not JSON, and a
  // method that gets an error. The server has to go on reading after each one to reach exit.
  const Session session = serve(initialized() + "Content-Length: x\r\n\r\n{}" + framed("{") +
                                request("1", "textDocument/rename", "{}") + notification("exit", ""));
  EXPECT_EQ(session.status, 1);
  // The first message answers initialize; the three errors follow in the order of the input.
  ASSERT_EQ(session.messages.size(), 4u);
  EXPECT_EQ(session.messages[1]["error"]["code"], -32700);
  EXPECT_EQ(session.messages[2]["error"]["code"], -32700);
  EXPECT_EQ(session.messages[3]["error"]["code"], -32601);
}

}  // namespace
}  // namespace halvorn::testing
