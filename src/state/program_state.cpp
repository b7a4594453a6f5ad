// The program's one loader state.
#include "state/loader_state.h"

namespace halvorn {

LoaderState& LoaderState::programState(Platform& platform) {
  // Static storage is zero-initialised before anything else runs, and the
  // constructor's default-initialised tables keep that zero: no clearing
  // pass, and no page of the store faulted in before the run writes it.
  static LoaderState state(platform, InZeroedStorage{});
  return state;
}

}  // namespace halvorn
