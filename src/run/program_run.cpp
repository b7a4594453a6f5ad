// The run from banner to exit status, the console lines, and the failure report.
#include "run/program_run.h"

#include <memory>

#include "loader/load_object.h"
#include "run/code_address.h"
#include "run/failure_report.h"
#include "run/program_lines.h"
#include "run/run_parts.h"

namespace halvorn {

// The object file, read through the platform; a failed read ends the run.
class ProgramRun::ObjectFileSource final : public ByteSource {
 public:
  explicit ObjectFileSource(ProgramRun& run) : run_(run) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const IoResult got = run_.platform_.read(run_.OBJECTFILE, buffer, size);
    if (got.code != 0) {
      Routine routine(run_, "GETLINE");
      run_.systemError(got.code);
    }
    return got.count;
  }

 private:
  ProgramRun& run_;
};

// The load's console lines, written the moment the load prints them, under
// the routine that prints them.
class ProgramRun::Console {
 public:
  static constexpr bool explainsLines = false;
  explicit Console(ProgramRun& run) : run_(run) {}
  void lineRead(const LineRead&) {}
  void printed(std::string_view text, const char* step) {
    // The run has entered LOAD already.
    if (std::string_view(step) == "LOAD") return run_.writeLine({text});
    Routine routine(run_, step);
    run_.writeLine({text});
  }

 private:
  ProgramRun& run_;
};

int ProgramRun::main() {
  Routine routine(*this, "main");
  try {
    writeLine({bannerLine});
    OPENFILES();
    ObjectFileSource object(*this);
    reader_.open(object);
    Console console(*this);
    LoadOutcome outcome;
    {
      Routine load(*this, "LOAD");
      outcome = loadObject(reader_, image_, LDADDR, console);
    }
    if (outcome.LOADERROR) {
      // Both output files stay as they were created: empty.
      writeLine({loadingErrorLine});
      return exitRefused;
    }
    writeImageFile({reinterpret_cast<const char*>(outcome.image.data()), outcome.image.size()});
    writeTableFile({outcome.table.data(), outcome.table.size()});
    writeLine({createdLine(platform_.ansiToConsoleOutput(FILENAME), LDADDR)});
    return exitLoaded;
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

void ProgramRun::writeLine(std::initializer_list<std::string_view> pieces) {
  consoleLine_.clear();
  for (std::string_view piece : pieces) consoleLine_ += piece;
  consoleLine_ += "\r\n";
  writeText(consoleLine_);
}

void ProgramRun::writeText(std::string_view text) {
  // Standard output is written unbuffered, one call per message; a refused
  // or short write counts as a full disk whatever the system said.
  const IoResult written = platform_.writeStandardOutput(text);
  if (written.code != 0 || written.count != text.size()) inOutError(diskFullError);
}

HALVORN_NOINLINE void ProgramRun::inOutError(int errorNumber) {
  reportFailure(reinterpret_cast<std::uintptr_t>(HALVORN_CALLER_ADDRESS()), static_cast<std::uint32_t>(errorNumber));
}

HALVORN_NOINLINE void ProgramRun::systemError(SystemCode code) {
  reportFailure(reinterpret_cast<std::uintptr_t>(HALVORN_CALLER_ADDRESS()), errorNumberFor(code));
}

void ProgramRun::reportFailure(std::uintptr_t codeAddress, std::uint32_t errorNumber) {
  const std::size_t depth = routineDepth_ < routines_.size() ? routineDepth_ : routines_.size();
  const std::string report = formatFailureReport(static_cast<std::uint32_t>(codeAddress), errorNumber,
                                                 std::span<const char* const>(routines_.data(), depth));
  // Nothing is left to tell if standard error refuses the report too.
  (void)platform_.writeStandardError(report);
  throw ProgramEnd{exitInOutError};
}

int runProgramInStaticStorage(Platform& platform) {
  // The image's constructor runs at compile time and the reader's leaves
  // its block buffer alone: no clearing pass, and no page of either faulted
  // in before the run writes it.
  static MemoryImage image;
  static LineReader reader;
  ProgramRun run(platform, reader, image);
  return run.main();
}

int runProgram(Platform& platform) {
  const auto image = std::make_unique<MemoryImage>();
  const auto reader = std::make_unique<LineReader>();
  ProgramRun run(platform, *reader, *image);
  return run.main();
}

}  // namespace halvorn
