// Reading on after the object file's end, for the checker: the loader
// itself never reads behind a Ctrl-Z.
#include "state/loader_state.h"
#include "vectors/line_end_scan.h"

namespace halvorn {

CTRLZPLACE LoaderState::PASSCTRLZ() {
  // The reader stops in front of a Ctrl-Z and leaves it in its buffer.
  if (OBJECTPOS >= OBJECTEND || OBJECTBUFFER[OBJECTPOS] != CTRLZ) return CTRLZPLACE::NONE;
  ++OBJECTPOS;
  const bool cut = LINECUTBYCTRLZ;
  LINECUTBYCTRLZ = false;
  return cut ? CTRLZPLACE::INLINE : CTRLZPLACE::STARTOFLINE;
}

}  // namespace halvorn
