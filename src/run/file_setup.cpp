// The command line (or the prompt), the load address, and the three files.
#include <cstddef>
#include <vector>

#include "run/base_name.h"
#include "run/load_address.h"
#include "state/loader_state.h"

namespace halvorn {

void LoaderState::OPENFILES() {
  Routine routine(*this, "OPENFILES");
  const std::vector<std::string> arguments = OS.commandLine();
  // The program's own name is not counted; a command line without even
  // that name counts as -1 arguments.
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(arguments.size()) - 1;
  if (count != 0) {
    FILENAME = count > 0 ? arguments[1] : std::string();
  } else {
    WRITETEXT("Filename to load> ");
    FILENAME = READNAME();
  }
  // The argument is a file name first: only a switch that names no file
  // asks about the program itself.
  if (count == 1 && ISINFOSWITCH(FILENAME) && !OS.fileExists(FILENAME)) {
    if (FILENAME == "--version") SHOWVERSION();
    SHOWUSAGE();
  }

  // The address is read only when it is the one argument after the name.
  LDADDR = DEFAULTKIM;
  if (count == 2) {
    LDADDR = parseLoadAddress(arguments[2]).value_or(DEFAULTKIM);
    if (LDADDR < 0 || LDADDR > MAXSTORE) {
      WRITELINE({"Load address out of range"});
      throw ProgramEnd{EXITREFUSED};
    }
  }
  OPENNAMEDFILES();
}

void LoaderState::OPENNAMEDFILES() {
  if (!OS.fileExists(FILENAME)) {
    // A build script must not go on with a stale image.
    WRITELINE({"No such file"});
    throw ProgramEnd{EXITREFUSED};
  }
  const OpenResult object = OS.openForReading(FILENAME);
  if (object.code != 0) SYSTEMERROR(object.code);
  OBJECTFILE = object.handle;

  const std::string base = outputBaseName(FILENAME, OS.pathSeparators(), OS.leadBytes());
  BINFILENAME = base + ".bin";
  PROCFILENAME = base + ".proc";
  // Either name may reach the object file itself: the refusal comes before
  // either file is created, so that a refused load empties neither.
  for (const std::string* name : {&BINFILENAME, &PROCFILENAME}) {
    if (const SystemCode refused = OS.writingRefusal(*name)) SYSTEMERROR(refused);
  }
  BINFILE = CREATEOUTPUT(BINFILENAME);
  PROCFILE = CREATEOUTPUT(PROCFILENAME);
}

FileHandle LoaderState::CREATEOUTPUT(const std::string& name) {
  const OpenResult created = OS.createForWriting(name);
  if (created.code != 0) SYSTEMERROR(created.code);
  return created.handle;
}

std::string LoaderState::READNAME() {
  // Everything before the first CR, LF or Ctrl-Z; the rest is never needed.
  std::string typed;
  char block[512];
  while (true) {
    const IoResult got = OS.readStandardInput(block, sizeof block);
    if (got.code != 0) SYSTEMERROR(got.code);
    if (got.count == 0) break;
    const std::string_view text(block, got.count);
    const std::size_t end = text.find_first_of("\r\n\x1a");
    typed += text.substr(0, end);
    if (end != std::string_view::npos) break;
  }
  return OS.consoleInputToAnsi(typed);
}

}  // namespace halvorn
