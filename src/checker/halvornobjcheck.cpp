// The entry of the object file checker.
#include <memory>
#include <string>
#include <vector>

#include "checker/checker_run.h"
#include "lsp/language_server_run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  const std::unique_ptr<halvorn::Platform> platform = halvorn::makeNativePlatform(argc, argv);
  // --lsp alone: the language server on standard input and output.
  const std::vector<std::string> arguments = platform->commandLine();
  if (arguments.size() == 2 && arguments[1] == "--lsp") platform->exitProcess(halvorn::lsp::runLanguageServer(*platform));
  platform->exitProcess(halvorn::checker::runChecker(*platform));
}
