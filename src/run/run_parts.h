// What the files of the program's run share beside its class: the routine
// that keeps its name on the failure report's chain while it runs.
#pragma once

#include "run/program_run.h"

namespace halvorn {

// Keeps the name of a running routine on the chain that a failure report
// prints, for as long as the routine runs.
class ProgramRun::Routine {
 public:
  Routine(ProgramRun& run, const char* name) : run_(run) {
    if (run_.routineDepth_ < run_.routines_.size()) run_.routines_[run_.routineDepth_] = name;
    ++run_.routineDepth_;
  }
  ~Routine() { --run_.routineDepth_; }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

 private:
  ProgramRun& run_;
};

}  // namespace halvorn
