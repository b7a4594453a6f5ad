/*
 * Holds the checker's report on an object file against what the loader itself does with the same
 * bytes. The loader's side comes from three runs: the whole program for its status and printed
 * lines, the load routine alone for the image it builds, and a replay that goes on past refused
 * records. The comparison moves from the verdict to the output, then to the failed line or the
 * image and its entries, and last to the single faults. The result is empty when both sides agree,
 * and otherwise names the first difference found.
 */
#include "loader_agreement.h"

#include <memory>

#include "collected_check.h"
#include "loader/line_reader.h"
#include "loader/load_object.h"
#include "loader/memory_image.h"
#include "loader/record_decode.h"
#include "loader/record_steps.h"
#include "run/program_run.h"

namespace halvorn::testing {

namespace {

using checker::Verdict;

// What the loader's own handlers refused on one line.
struct Refusal {
  std::int32_t line = 0;
  bool checksum = false;
  bool store = false;
};

// `pc` and `entries` are compared only for a file that loads. For a refused one `lastLine` counts,
// as the line where the loader stopped.
struct LoaderRun {
  int status = -1;
  std::string output;
  std::int32_t lastLine = 0;
  std::int32_t pc = 0;
  std::array<PROCINFO, MAXPROC + 1> entries{};
};

// Loads the object twice, because the program gives only a status and text, while the line, the
// image's end and the entries must be read from the loader's own objects.
LoaderRun runLoader(const std::string& object, std::int32_t loadAddress) {
  FakePlatform platform;
  platform.arguments = {"halvornbinloader", "prog.obj", std::to_string(loadAddress)};
  platform.files["prog.obj"] = object;
  LoaderRun run;
  run.status = runProgram(platform);
  run.output = platform.standardOutput;
  // The load alone tells where it stopped and what it built.
  MemorySource source(object);
  const auto reader = std::make_unique<LineReader>(source);
  const auto image = std::make_unique<MemoryImage>();
  const LoadOutcome outcome = loadObject(*reader, *image, loadAddress);
  run.lastLine = reader->lineNumber();
  run.pc = outcome.imageLast;
  run.entries = image->procedures();
  return run;
}

// The loader's record loop made to go on past every refused record, as if
// it had been right: the fields its steps apply then tell what the checker
// must say of the lines after the stop.
std::vector<Refusal> refusalsGoingOn(const std::string& object, std::int32_t loadAddress) {
  MemorySource source(object);
  const auto reader = std::make_unique<LineReader>(source);
  const auto image = std::make_unique<MemoryImage>();
  image->start(loadAddress);
  std::vector<Refusal> refusals;
  FILESTATUS status = FILESTATUS::CORRECT;
  while (true) {
    reader->GETLINE(status);
    if (status == FILESTATUS::ENDOFFILE) break;
    const STRNG& LINE = reader->line();
    // Lines are indexed from 1, so this is the first character. Whatever does not begin with a
    // capital P is passed over and refuses nothing.
    if (LINE[1] != 'P') continue;
    Refusal refusal{reader->lineNumber()};
    switch (LINE[2]) {
      case '1': {
        // Both answers are taken before LOADP1 applies the record, because the fields are read
        // against image->pc(). The result of LOADP1 can then be dropped.
        const CodeFields fields = readCodeFields(LINE, image->pc(), {});
        refusal.checksum = fields.checksumFails();
        refusal.store = fields.exhaustsStore();
        (void)LOADP1(readCodeFields(LINE, image->pc(), image->codeSpace()), *image);
        break;
      }
      case '2': refusal.checksum = LOADP2(readFixupFields(LINE, image->loadAddress()), *image); break;
      case '4': refusal.checksum = LOADP4(readEntryFields(LINE), LINE, *image); break;
      default: break;
    }
    if (refusal.checksum || refusal.store) refusals.push_back(refusal);
    // Nothing after the end record is read, so no refusal can come from there.
    if (LINE[2] == '9') break;
  }
  return refusals;
}

// The report keeps its lines without line ends. CR LF is put back after each one to match the
// loader's output byte for byte.
std::string joinedLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The faulted records must be exactly those the loader's handlers refuse
// when made to go on, the first the one the loader refused and the others
// after its stop, each with a fault for each kind of message the loader
// printed for it; a store exhausted again only counted in the one note.
std::string explanationDisagreement(const CollectedCheck& check, const LoaderRun& loader,
                                    const std::vector<Refusal>& refusals) {
  std::vector<Refusal> explained;
  std::vector<bool> afterStop;
  for (std::size_t i = 0; i < check.report.records.size(); ++i) {
    const checker::RecordExplanation& record = check.report.records[i];
    if (record.faultCount == 0) continue;
    Refusal refusal{record.line};
    // Reduces the faults of a record to the two kinds the loader knows: each fault that is not
    // about the store counts as a checksum fault.
    for (const checker::Diagnostic& fault : record.faultList()) {
      (checker::exhaustsStore(fault) ? refusal.store : refusal.checksum) = true;
    }
    explained.push_back(refusal);
    afterStop.push_back(check.report.recordsAfterStop[i]);
  }
  if (loader.status == 0) return explained.empty() ? "" : "a fault explained in a file that loads";
  if (explained.empty()) return "no fault explained for the refused record";
  if (explained[0].line != loader.lastLine) return "the fault explained on another line than the refused one";
  if (afterStop[0]) return "the refused record marked as after the stop";
  const std::string checksumMessage = std::string("Checksum error in P") + check.recordOn(loader.lastLine)->type +
                                      " record \r\n";
  // Works both ways: a fault without the loader's message is as wrong as a message without the
  // fault.
  if (explained[0].checksum != contains(loader.output, checksumMessage)) return "the checksum fault explained wrongly";
  if (explained[0].store != contains(loader.output, "Store exhausted in P1 record \r\n")) {
    return "the store check explained wrongly";
  }
  std::int64_t storeAgain = 0;
  bool storeSeen = false;
  std::size_t next = 0;
  for (const Refusal& refusal : refusals) {
    const bool repeated = refusal.store && storeSeen;
    storeSeen = storeSeen || refusal.store;
    if (repeated) ++storeAgain;
    if (repeated && !refusal.checksum) continue;  // only counted in the note
    // The size is tested first, so that `next` never indexes past the end when the checker
    // explained too few records.
    if (next == explained.size() || explained[next].line != refusal.line) {
      return "line " + std::to_string(refusal.line) + ", refused by the loader going on, not explained so";
    }
    if (next > 0 && !afterStop[next]) return "a fault after the stop not marked so";
    if (explained[next].checksum != refusal.checksum || explained[next].store != (refusal.store && !repeated)) {
      return "line " + std::to_string(refusal.line) + " explained for other reasons than the loader's going on";
    }
    ++next;
  }
  // Catches the opposite error: faults left over that the replay never matched.
  if (next != explained.size()) return "a fault explained that the loader going on does not find";
  std::int64_t noted = 0;
  for (const checker::Diagnostic& note : check.warningsOf(DiagnosticCode::storeExhaustedLater)) {
    noted += note.argument<"records">();
  }
  if (noted != storeAgain) return "the store note counts another number of records";
  return "";
}

}  // namespace

std::string disagreement(const std::string& object, std::int32_t loadAddress, std::size_t readBlockSize) {
  const LoaderRun loader = runLoader(object, loadAddress);
  // Only the check is given the block size, so the answer should be the same for every size.
  const CollectedCheck check = checkObject(object, loadAddress, readBlockSize);
  const CollectingReport& report = check.report;
  // Tested first, since the fields compared below are complete only once the report has ended.
  if (!report.ended) return "the check did not end";
  const Verdict expected = loader.status == 0 ? Verdict::loads : Verdict::refused;
  if (check.outcome.verdict != expected || report.verdict != expected) return "the verdicts differ";
  if (joinedLines(report.loaderOutput) != loader.output) return "the output lines differ";
  if (expected == Verdict::refused) {
    if (report.failedLine != loader.lastLine) return "the failed lines differ";
  } else {
    if (report.imageFirst != loadAddress || report.imageLast != loader.pc) return "the images differ";
    for (std::size_t number = 0; number <= MAXPROC; ++number) {
      const PROCINFO& entry = loader.entries[number];
      const bool named = report.entries.set[number];
      const std::string name(entry.PROCNAME.data() + 1, SHLEN);
      const std::string explained(report.entries.name[number].data(), SHLEN);
      // An entry the checker did not name must have address 0 in the loader's table. A named one
      // must agree in address and in all SHLEN characters of the name, which begin at index 1 of
      // PROCNAME.
      if (named ? (entry.PROCADDRESS != report.entries.address[number] || name != explained)
                : entry.PROCADDRESS != 0) {
        return "the procedure entries differ";
      }
    }
  }
  // Runs for files that load as well: there a single explained fault is already a disagreement,
  // and the refusals are not consulted.
  return explanationDisagreement(check, loader, refusalsGoingOn(object, loadAddress));
}

}  // namespace halvorn::testing
