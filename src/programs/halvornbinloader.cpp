// The entry of the Halvorn binary loader.
#include <memory>

#include "platform/platform.h"
#include "run/program_run.h"

int main(int argc, char** argv) {
  const std::unique_ptr<halvorn::Platform> platform = halvorn::makeNativePlatform(argc, argv);
  platform->exitProcess(halvorn::runProgramInStaticStorage(*platform));
}
