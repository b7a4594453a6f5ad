// The built checker's --lsp on standard input through a pipe that the
// client holds open, as an editor does: requests on a large document, asked
// again and again, are answered from its kept check with every list capped,
// and exit, or the pipe's close, ends the server after them; a whole session
// as Emacs's eglot holds it, ended by exit with null params. The deadline is
// generous, no timing claim: it tells a server that hears the end from one
// still building answers of the whole document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/list_cap.h"
#include "e2e/process_runner.h"
#include "e2e/scratch_directory.h"
#include "e2e/shipped_examples.h"
#include "lsp/lsp_session.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

constexpr int ROUNDS = 2;
constexpr std::size_t limit = checker::ListCap::limit;

class LanguageServerHeldInput : public ScratchDirectoryTest {};

TEST_F(LanguageServerHeldInput, RequestsOnALargeDocumentThenTheEndHeard) {
  // 1 MiB of procedure entries and wrong checksums, 35,000 of each.
  const std::string pair = "P400MAINPROGA2\r\nP104A9008DC6\r\n";
  std::string text;
  while (text.size() < (std::size_t{1} << 20)) text += pair;
  text += "P9\r\n";
  const std::string document = R"({"textDocument":{"uri":"file:///big.obj"})";
  std::string requests = initialized() + opened(Json(text).dump(), "file:///big.obj");
  for (int round = 1; round <= ROUNDS; ++round) {
    requests += request(std::to_string(round), "textDocument/documentSymbol", document + "}");
  }
  requests += request(R"("fix")", "textDocument/codeAction",
                      document + R"(,"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}},)"
                                 R"("context":{"diagnostics":[],"only":["source.fixAll"]}})");
  const struct {
    const char* what;
    std::string end;
    bool inputStaysOpen;
    int status;
  } rows[] = {
      {"exit without shutdown, the input held open", notification("exit", ""), true, 1},
      {"shutdown and exit, the input held open", shutDown(), true, 0},
      {"the input closed", "", false, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ProcessOptions options;
    options.program = HALVORN_CHECKER_PATH;
    options.input = requests + row.end;
    options.inputThroughPipe = true;
    options.inputStaysOpen = row.inputStaysOpen;
    options.deadlineSeconds = 10;
    const ProcessResult result = runLoader(directory(), {"--lsp"}, options);
    ASSERT_FALSE(result.overran) << "the server still ran 10 s after its input was written";
    EXPECT_EQ(result.status, row.status);
    const Session session = readSession(result.status, result.output);
    EXPECT_EQ(session.unframed, "");
    for (int round = 1; round <= ROUNDS; ++round) {
      SCOPED_TRACE(round);
      const std::vector<Json> answers = answersTo(session, round);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0]["result"].size(), limit + 1);
    }
    const std::vector<Json> fixAll = answersTo(session, "fix");
    ASSERT_EQ(fixAll.size(), 1u);
    ASSERT_EQ(fixAll[0]["result"].size(), 1u);
    EXPECT_EQ(fixAll[0]["result"][0]["edit"]["changes"]["file:///big.obj"].size(), 1u);
  }
}

TEST_F(LanguageServerHeldInput, EglotSessionWithNullParamsEndsWithStatusZero) {
  // The messages as an older Emacs eglot sends them: its capabilities and
  // settings, a change and a save, and shutdown and exit with null params.
  const std::string text = Json(readBytes(EXAMPLES / "bad-checksum.obj")).dump();
  const std::string document = R"({"textDocument":{"uri":"file:///tmp/a.obj"})";
  const std::string input =
      framed(R"({"jsonrpc":"2.0","method":"initialize","params":{"processId":4242,"rootPath":"/tmp/",)"
             R"("clientInfo":{"name":"Eglot"},"rootUri":"file:///tmp/","initializationOptions":{"halvorn":)"
             R"({"loadAddress":12195}},"capabilities":{"workspace":{"applyEdit":true,"executeCommand":)"
             R"({"dynamicRegistration":false},"configuration":true},"textDocument":{"synchronization":)"
             R"({"dynamicRegistration":false,"willSave":true,"didSave":true},"hover":{"dynamicRegistration":)"
             R"(false,"contentFormat":["markdown","plaintext"]},"codeAction":{"dynamicRegistration":false,)"
             R"("codeActionLiteralSupport":{"codeActionKind":{"valueSet":["quickfix","refactor","source"]}},)"
             R"("isPreferredSupport":true},"publishDiagnostics":{"relatedInformation":false}},)"
             R"("experimental":{}},"workspaceFolders":[{"uri":"file:///tmp/","name":"/tmp/"}]},"id":1})") +
      framed(R"({"jsonrpc":"2.0","method":"initialized","params":{}})") +
      framed(R"({"jsonrpc":"2.0","method":"workspace/didChangeConfiguration","params":{"settings":null}})") +
      framed(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///tmp/a.obj",)"
             R"("version":0,"languageId":"halvorn-object","text":)" + text + "}}}") +
      framed(R"({"jsonrpc":"2.0","method":"textDocument/hover","params":)" + document +
             R"(,"position":{"line":3,"character":4}},"id":2})") +
      framed(R"({"jsonrpc":"2.0","method":"textDocument/codeAction","params":)" + document +
             R"(,"range":{"start":{"line":3,"character":4},"end":{"line":3,"character":4}},)"
             R"("context":{"diagnostics":[]}},"id":3})") +
      framed(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":3}})") +
      framed(R"({"jsonrpc":"2.0","method":"textDocument/didSave","params":)" + document + "}}") +
      framed(R"({"jsonrpc":"2.0","method":"shutdown","params":null,"id":4})") +
      framed(R"({"jsonrpc":"2.0","method":"exit","params":null})");
  ProcessOptions options;
  options.program = HALVORN_CHECKER_PATH;
  options.input = input;
  // Held open, as Emacs holds its end of the pipe: only exit can end the server.
  options.inputThroughPipe = true;
  options.inputStaysOpen = true;
  options.deadlineSeconds = 10;
  const ProcessResult result = runLoader(directory(), {"--lsp"}, options);
  ASSERT_FALSE(result.overran) << "exit with null params did not end the server";
  EXPECT_EQ(result.status, 0);
  const Session session = readSession(result.status, result.output);
  EXPECT_EQ(session.unframed, "");
  EXPECT_EQ(withMethod(session, "textDocument/publishDiagnostics").size(), 1u);
  EXPECT_EQ(answersTo(session, 2).at(0)["result"]["range"]["start"]["line"], 3);
  EXPECT_EQ(answersTo(session, 3).at(0)["result"].size(), 2u);
  EXPECT_EQ(answersTo(session, 4).at(0), Json::parse(R"({"jsonrpc":"2.0","id":4,"result":null})"));
  for (const Json& message : session.messages) EXPECT_FALSE(message.contains("error")) << message;
}

}  // namespace
}  // namespace halvorn::testing
