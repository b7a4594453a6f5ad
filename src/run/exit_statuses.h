// The loader program's exit statuses, which build scripts read: the program
// ends with them, and the page in the browser tells them as its own.
#pragma once

namespace halvorn {

constexpr int exitLoaded = 0;      // both output files written
constexpr int exitAnswered = 0;    // --help or --version answered
constexpr int exitRefused = 1;     // loading error, missing object file, load address outside the store
constexpr int exitInOutError = 217;  // an input/output operation failed

}  // namespace halvorn
