// The command line (or the prompt), the load address, and the three files.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "run/base_name.h"
#include "run/failure_report.h"
#include "run/program_lines.h"
#include "loader/load_address.h"
#include "run/run_parts.h"

namespace halvorn {

namespace {

constexpr std::string_view noSuchFileLine = "No such file";

}  // namespace

void ProgramRun::OPENFILES() {
  Routine routine(*this, "OPENFILES");
  const std::vector<std::string> arguments = platform_.commandLine();
  // The program's own name is not counted; a command line without even
  // that name counts as -1 arguments.
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(arguments.size()) - 1;
  // A name that the code page of names cannot hold exactly is no file's
  // name: the file that its look-alike would name is never touched.
  bool exactName = true;
  if (count != 0) {
    FILENAME = count > 0 ? arguments[1] : std::string();
    exactName = count < 0 || platform_.argumentIsExact(1);
  } else {
    writeText("Filename to load> ");
    HeldName typed = platform_.consoleInputToAnsi(readTypedName());
    FILENAME = std::move(typed.text);
    exactName = typed.exact;
  }
  // The argument is a file name first: only a switch that names no file
  // asks about the program itself.
  if (count == 1 && exactName && isInfoSwitch(FILENAME) && !platform_.fileExists(FILENAME)) {
    if (FILENAME == "--version") showVersion();
    showUsage();
  }

  // The address is read only when it is the one argument after the name,
  // and only when held exactly: a look-alike of digits is no number.
  LDADDR = DEFAULTKIM;
  if (count == 2 && platform_.argumentIsExact(2)) {
    LDADDR = parseLoadAddress(arguments[2]).value_or(DEFAULTKIM);
    if (!inStore(LDADDR)) {
      writeLine({outOfRangeLine});
      throw ProgramEnd{exitRefused};
    }
  }
  if (!exactName) refuseMissingFile();
  openNamedFiles();
}

void ProgramRun::refuseMissingFile() {
  // A build script must not go on with a stale image.
  writeLine({noSuchFileLine});
  throw ProgramEnd{exitRefused};
}

void ProgramRun::openNamedFiles() {
  if (!platform_.fileExists(FILENAME)) refuseMissingFile();
  const OpenResult object = platform_.openForReading(FILENAME);
  if (object.code != 0) systemError(object.code);
  OBJECTFILE = object.handle;

  const std::string base = outputBaseName(FILENAME, platform_.pathSeparators(), platform_.leadBytes());
  BINFILENAME = base + ".bin";
  PROCFILENAME = base + ".proc";
  // Either name may reach the object file itself, or the other one: the
  // refusal comes before either file is created, so that a refused load
  // empties neither.
  const std::string outputs[] = {BINFILENAME, PROCFILENAME};
  if (const SystemCode refused = platform_.writingRefusal(outputs)) systemError(refused);
  BINFILE = createOutput(BINFILENAME);
  PROCFILE = createOutput(PROCFILENAME);
}

FileHandle ProgramRun::createOutput(const std::string& name) {
  const OpenResult created = platform_.createForWriting(name);
  if (created.code != 0) systemError(created.code);
  return created.handle;
}

std::string ProgramRun::readTypedName() {
  // Everything before the first CR, LF or Ctrl-Z; the rest is never needed.
  std::string typed;
  char block[512];
  while (true) {
    const IoResult got = platform_.readStandardInput(block, sizeof block);
    if (got.code != 0) systemError(got.code);
    if (got.count == 0) break;
    const std::string_view text(block, got.count);
    const std::size_t end = text.find_first_of("\r\n\x1a");
    typed += text.substr(0, end);
    if (end != std::string_view::npos) break;
  }
  return typed;
}

}  // namespace halvorn
