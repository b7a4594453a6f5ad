// The entry of the object file checker, which hands the checker's run the
// language server that --lsp starts.
#include <memory>

#include "checker/checker_run.h"
#include "lsp/language_server_run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  const std::unique_ptr<halvorn::Platform> platform = halvorn::makeNativePlatform(argc, argv);
  platform->exitProcess(halvorn::checker::runChecker(*platform, halvorn::lsp::runLanguageServerFor));
}
