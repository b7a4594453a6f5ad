// The answers to --help and --version, for the user who meets the loader
// first: what it is for, how to call it, and where to read further.
#include <algorithm>
#include <string_view>

#include "run/run_parts.h"

namespace halvorn {

namespace {

constexpr std::string_view usageText[] = {
    "Usage: halvornbinloader [OBJECTFILE [LOADADDRESS]]",
    "       halvornbinloader --help | --version",
    "Loads OBJECTFILE, a Halvorn object file (asked for when not given), into the",
    "store at LOADADDRESS, 0 to 65535 (default $2FA3; decimal, or $, x or 0x for",
    "hexadecimal, % for binary, & for octal), and writes BASE.bin, the image, and",
    "BASE.proc, the procedure address table; BASE is OBJECTFILE up to the first",
    "\".\" of its last path component. Existing files of those names are replaced.",
    "Exit status: 0 loaded; 1 a record failed its check, no such file, or a load",
    "address out of range; 217 an input or output operation failed (the report",
    "is on standard error).",
};

// Where to read further, on a system that finds manual pages.
constexpr std::string_view manualPages[] = {
    "Manual page: man halvornbinloader. The object file format: object-format.md.",
    "halvornobjcheck OBJECTFILE explains every fault of a file the loader refuses.",
};

// The same where the documents are files beside the program (the Windows
// zip), with the two characters of an address that cmd takes for its own.
constexpr std::string_view besideProgram[] = {
    "In cmd, quote an octal address (\"&17\"); in a batch file write %% for %.",
    "Beside the program: README.txt (start here, and quoting in cmd), the manual",
    "halvornbinloader.txt, the object file format object-format.md, examples\\.",
    "halvornobjcheck OBJECTFILE explains every fault of a file the loader refuses;",
    "its manual is halvornobjcheck.txt.",
};

}  // namespace

bool ProgramRun::isInfoSwitch(const std::string& argument) const {
  if (argument == "--help" || argument == "--version") return true;
  const auto others = platform_.otherHelpSwitches();
  return std::find(others.begin(), others.end(), argument) != others.end();
}

void ProgramRun::showUsage() {
  Routine routine(*this, "SHOWUSAGE");
  for (std::string_view text : usageText) writeLine({text});
  if (platform_.documentsBesideProgram()) {
    for (std::string_view text : besideProgram) writeLine({text});
  } else {
    for (std::string_view text : manualPages) writeLine({text});
  }
  throw ProgramEnd{exitAnswered};
}

void ProgramRun::showVersion() {
  Routine routine(*this, "SHOWVERSION");
  writeLine({"halvornbinloader ", HALVORN_VERSION});
  throw ProgramEnd{exitAnswered};
}

}  // namespace halvorn
