// The built checker's --lsp on standard input through a pipe that the
// client holds open, as an editor does: requests on a large document, asked
// again and again, are answered from its kept check with every list capped,
// and exit, or the pipe's close, ends the server after them. The deadline is
// generous, no timing claim: it tells a server that hears the end from one
// still building answers of the whole document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/list_cap.h"
#include "e2e/process_runner.h"
#include "e2e/scratch_directory.h"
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

}  // namespace
}  // namespace halvorn::testing
