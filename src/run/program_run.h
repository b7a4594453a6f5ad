// The loader program's run: the command line (or the prompt), the object
// file and both output files, the load, the console and the failure
// report, from banner to exit status. The load itself is loadObject's; the
// run owns the files, the console and the failure report's routine chain,
// and is the only part of the loader that writes a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "loader/line_reader.h"
#include "loader/memory_image.h"
#include "platform/platform.h"
#include "run/exit_statuses.h"

namespace halvorn {


// Thrown to end the run early; the run turns it into its exit status.
struct ProgramEnd {
  int status;
};

class ProgramRun {
 public:
  // A run on `platform` that reads the object file with `reader` and loads
  // it into `image`, both fresh (the image zero, the reader never opened).
  ProgramRun(Platform& platform, LineReader& reader, MemoryImage& image)
      : platform_(platform), reader_(reader), image_(image) {}
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The whole run from banner to exit status; returns the status.
  int main();

 private:
  class Routine;
  class ObjectFileSource;
  class Console;

  // Reads the command line (or prompts), sets the load address, opens the
  // object file and creates both output files, or ends the run.
  void OPENFILES();
  // Opens the object file FILENAME and creates both output files, or ends the run.
  void openNamedFiles();
  // Tells that no object file of that name exists, and ends the run.
  [[noreturn]] void refuseMissingFile();
  // Creates one output file.
  FileHandle createOutput(const std::string& name);
  // Reads the typed object file name from standard input.
  std::string readTypedName();
  // True when the lone argument asks for the usage or the version.
  bool isInfoSwitch(const std::string& argument) const;
  // Write the usage or the version line and end the run.
  [[noreturn]] void showUsage();
  [[noreturn]] void showVersion();
  // Write the image file and the procedure address table file, and close them.
  void writeImageFile(std::string_view bytes);
  void writeTableFile(std::string_view bytes);
  // Writes all of `bytes` to an output file, continuing partial writes.
  void writeAll(FileHandle file, std::string_view bytes);

  // Writes one message line (the pieces joined, then CR LF) to standard output.
  void writeLine(std::initializer_list<std::string_view> pieces);
  // Writes text without a line end to standard output.
  void writeText(std::string_view text);
  // Ends the run with the failure report for an operation that failed with
  // the given run-time error number.
  [[noreturn]] void inOutError(int errorNumber);
  // The same for an operation that failed with a system code.
  [[noreturn]] void systemError(SystemCode code);
  // Writes the failure report and ends the run with its exit status.
  [[noreturn]] void reportFailure(std::uintptr_t codeAddress, std::uint32_t errorNumber);

  Platform& platform_;
  LineReader& reader_;
  MemoryImage& image_;
  std::int32_t LDADDR = 0;
  std::string FILENAME;
  std::string BINFILENAME;
  std::string PROCFILENAME;
  FileHandle OBJECTFILE = -1;
  FileHandle BINFILE = -1;
  FileHandle PROCFILE = -1;
  // Reused for each console line, so that messages cost no allocation.
  std::string consoleLine_;
  // The routines running, outermost first, as a failure report names them.
  std::array<const char*, 8> routines_{};
  std::size_t routineDepth_ = 0;
};

// The program's own run on `platform`, with the image and the line reader
// in static storage: zero before the program starts, so that the run clears
// nothing and touches only the pages it writes. Once per process.
int runProgramInStaticStorage(Platform& platform);
// The same run with an image and a reader of its own, on the heap: for the
// tests and fuzz targets, any number of times.
int runProgram(Platform& platform);

}  // namespace halvorn
