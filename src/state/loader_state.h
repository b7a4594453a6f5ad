// The loader state: every program-wide variable of one run under its own
// name, the fixed tables, and the routines that work on them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "state/hex_pair.h"
#include "state/line_work.h"

namespace halvorn {

constexpr std::int32_t DEFAULTKIM = 12195;  // load address when none is given or it is no number ($2FA3)
constexpr std::int32_t MAXSTORE = 65535;    // highest store index
constexpr std::int32_t MAXLINE = 132;       // characters in the line buffer
constexpr std::int32_t MAXPROC = 99;        // highest procedure number
constexpr std::int32_t ALPHALENGTH = 80;    // characters in a procedure name field
constexpr std::int32_t SHLEN = 8;           // name characters a procedure entry record fills
constexpr std::int32_t STACKMIN = 40;       // store positions kept free above the code

// Exit statuses of a run.
constexpr int EXITLOADED = 0;      // both output files written
constexpr int EXITANSWERED = 0;    // --help or --version answered
constexpr int EXITREFUSED = 1;     // loading error, missing object file, load address outside the store
constexpr int EXITINOUTERROR = 217;  // an input/output operation failed

// State of the record loop.
enum class FILESTATUS : std::uint8_t { CORRECT = 0, ENDOFFILE = 1, OVERFLOWBUFFER = 2, CHECKERROR = 3 };

// Where a Ctrl-Z that ended the object file stood: none, at the start of a
// line, or after a line's characters, cutting it short.
enum class CTRLZPLACE : std::uint8_t { NONE, STARTOFLINE, INLINE };

// The line buffer, indexed by column 1..MAXLINE (index 0 is unused).
using STRNG = std::array<char, MAXLINE + 1>;
// A procedure name field, indexed 1..ALPHALENGTH (index 0 is unused).
using ALPHA = std::array<char, ALPHALENGTH + 1>;

// One entry of the procedure table. Trivial, so that a table of them in a
// zeroed state needs no constructor pass (see LoaderState).
struct PROCINFO {
  std::int32_t PROCADDRESS;
  ALPHA PROCNAME;
};

// Thrown to end the run early; `main` turns it into the exit status.
struct ProgramEnd {
  int status;
};

// The tables and buffers (STORE, PROCBUFFER, LINE, PROCTABLE, ROUTINES) have
// no initialisers of their own: a state built with the public constructor
// clears them, and the program's one state (programState) starts from the
// zero its static storage already holds.
class LoaderState {
 public:
  // A state that starts zeroed, anywhere: the tests and fuzz targets build
  // many, in any storage.
  explicit LoaderState(Platform& platform)
      : OS(platform), STORE{}, PROCBUFFER{}, LINE{}, PROCTABLE{}, ROUTINES{} {}
  // The program's one state, built on the first call. It lives in static
  // storage, which is zero before the program starts (pages the system hands
  // out fresh), and its constructor leaves that zero in place: the run
  // starts from a zeroed state without a clearing pass over the store, and
  // touches no page of it that the run does not use.
  static LoaderState& programState(Platform& platform);
  LoaderState(const LoaderState&) = delete;
  LoaderState& operator=(const LoaderState&) = delete;

  // The whole run from banner to exit status; returns the status.
  int main();
  // The same run with `work` done for every line the record loop reads
  // (run/program_run.h).
  template <LineWork Work>
  int RUN(Work& work);
  // The same run for the object file `name` at `address` (0..MAXSTORE),
  // given as they are instead of read from the command line: the checker's.
  template <LineWork Work>
  int RUNFILE(Work& work, std::string_view name, std::int32_t address);
  // Reads the command line (or prompts), sets the load address, opens the
  // object file and creates both output files, or ends the run.
  void OPENFILES();
  // Opens the object file FILENAME and creates both output files, or ends
  // the run.
  void OPENNAMEDFILES();
  // The record loop with `work` done for every line (loader/record_loop.h).
  template <LineWork Work>
  void LOADWITH(Work& work);
  // Reads the next line of the object file that can be a record (column 1
  // 'P') into LINE, its length (at most MAXLINE) to LENGTH; a line longer
  // than MAXLINE sets STATUS to OVERFLOWBUFFER, the file's end to ENDOFFILE.
  // Lines that cannot be records are counted in RECNR and passed over
  // without reaching LINE; so LINE[1] is 'P' unless the file ended.
  void GETLINE(std::int32_t& LENGTH, FILESTATUS& STATUS);
  // The same, but every line reaches LINE (its first MAXLINE characters).
  void GETEVERYLINE(std::int32_t& LENGTH, FILESTATUS& STATUS);
  // After GETEVERYLINE met the end of the object file: when a Ctrl-Z ended
  // it, passes over that Ctrl-Z, so that reading can go on behind it, and
  // tells where it stood.
  CTRLZPLACE PASSCTRLZ();
  // Value 0..255 of the hexadecimal byte at columns STARTPOSITION and
  // STARTPOSITION + 1, or -1 when either is not a hexadecimal digit.
  // Defined here so that the code record loop can inline it.
  std::int32_t PACKHEX(std::int32_t STARTPOSITION) const {
    if (STARTPOSITION < 1 || STARTPOSITION + 1 > MAXLINE) return -1;
    return hexPairValue(LINE.data() + STARTPOSITION);
  }
  // Handlers of the code, fix-up and procedure entry records held in LINE.
  void LOADP1();
  void LOADP2();
  void LOADP4();
  // Write the image file and the procedure address table file, and close them.
  void WRITEBINFILE();
  void WRITEPROCFILE();

  // Writes one message line (the pieces joined, then CR LF) to standard output.
  void WRITELINE(std::initializer_list<std::string_view> pieces);
  // Writes text without a line end to standard output.
  void WRITETEXT(std::string_view text);
  // Marks the current record as failed after printing its message line.
  void RECORDERROR(std::string_view message);
  // Ends the run with the failure report for an operation that failed with
  // the given run-time error number.
  [[noreturn]] void INOUTERROR(int errorNumber);
  // The same for an operation that failed with a system code.
  [[noreturn]] void SYSTEMERROR(SystemCode code);

  // Keeps the name of a running routine on the chain that a failure report
  // prints, for as long as the routine runs.
  class Routine {
   public:
    // Inline: the line reader enters a routine for every line.
    Routine(LoaderState& state, const char* name) : state_(state) {
      if (state_.ROUTINEDEPTH < state_.ROUTINES.size()) state_.ROUTINES[state_.ROUTINEDEPTH] = name;
      ++state_.ROUTINEDEPTH;
    }
    ~Routine() { --state_.ROUTINEDEPTH; }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

   private:
    LoaderState& state_;
  };

  Platform& OS;

  std::int32_t LDADDR = 0;
  std::int32_t PC = 0;
  std::array<std::uint8_t, MAXSTORE + 1> STORE;
  std::array<PROCINFO, MAXPROC + 1> PROCBUFFER;
  STRNG LINE;
  std::int32_t LINELENGTH = 0;
  // Characters of the last line read before its line end, also those past
  // MAXLINE that LINE does not keep. Set by GETEVERYLINE only.
  std::int64_t LINEFULLLENGTH = 0;
  std::int32_t RECNR = 0;
  std::int32_t CHECKSUM = 0;
  std::int32_t RCHECKSUM = 0;
  FILESTATUS FSTATUS = FILESTATUS::CORRECT;
  bool LOADERROR = false;
  std::string FILENAME;
  std::string BINFILENAME;
  std::string PROCFILENAME;
  FileHandle OBJECTFILE = -1;
  FileHandle BINFILE = -1;
  FileHandle PROCFILE = -1;

  // Block buffer of the object file, and the unread part of it.
  // Not cleared: only the bytes read into it are ever looked at.
  std::array<char, 65536> OBJECTBUFFER;
  std::size_t OBJECTPOS = 0;
  std::size_t OBJECTEND = 0;
  bool OBJECTATEND = false;
  // The line last read ended at a Ctrl-Z, not at its line end.
  bool LINECUTBYCTRLZ = false;

  // The procedure address table as written to its file.
  std::array<char, 2 * (MAXPROC + 1)> PROCTABLE;
  // Reused for each console line so that messages cost no allocation.
  std::string CONSOLELINE;

  std::array<const char*, 8> ROUTINES;
  std::size_t ROUTINEDEPTH = 0;

 private:
  struct InZeroedStorage {};
  // Leaves the tables and buffers as the storage holds them: only for the
  // one state in static storage (programState).
  LoaderState(Platform& platform, InZeroedStorage) : OS(platform) {}

  // The line reader behind GETLINE and GETEVERYLINE: the loader's common
  // case, and READANYLINE for every other.
  template <bool EVERYLINE>
  void READLINE(std::int32_t& LENGTH, FILESTATUS& STATUS);
  template <bool EVERYLINE>
  void READANYLINE(std::int32_t& LENGTH, FILESTATUS& STATUS);
  // Passes over the current line, already counted, and the lines after it
  // that cannot be records, up to a line that can be one or the file's end.
  void PASSLINES(FILESTATUS& STATUS);
  // Reads the current line up to and through its line end (left unread when
  // it is a Ctrl-Z), handing `keep` each piece of it that one block holds;
  // returns the line's length.
  template <class Keep>
  std::int64_t READTHROUGHLINE(Keep keep);
  // Refills OBJECTBUFFER; false at the end of the object file.
  bool FILLOBJECTBUFFER();
  // Writes all of `bytes` to an output file, continuing partial writes.
  void WRITEALL(FileHandle file, std::string_view bytes);
  // Creates one output file.
  FileHandle CREATEOUTPUT(const std::string& name);
  // Reads the typed object file name from standard input.
  std::string READNAME();
  // True when the lone argument asks for the usage or the version.
  bool ISINFOSWITCH(const std::string& argument) const;
  // Write the usage or the version line and end the run.
  [[noreturn]] void SHOWUSAGE();
  [[noreturn]] void SHOWVERSION();
  // Writes the failure report and ends the run with its exit status.
  [[noreturn]] void REPORTFAILURE(std::uintptr_t codeAddress, std::uint32_t errorNumber);
};

}  // namespace halvorn
