// The entry of the Halvorn binary loader.
#include <memory>

#include "platform/platform.h"
#include "state/loader_state.h"

int main(int argc, char** argv) {
  const std::unique_ptr<halvorn::Platform> platform = halvorn::makeNativePlatform(argc, argv);
  // The state holds the 64 KB store and the read buffer: kept in static
  // storage, already zero, rather than on the stack or cleared on the heap.
  halvorn::LoaderState& state = halvorn::LoaderState::programState(*platform);
  platform->exitProcess(state.main());
}
