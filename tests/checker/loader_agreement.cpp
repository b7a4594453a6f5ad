#include "loader_agreement.h"

#include <memory>

#include "collected_check.h"
#include "state/loader_state.h"

namespace halvorn::testing {

namespace {

using checker::FaultKind;
using checker::Verdict;

struct LoaderRun {
  int status = -1;
  std::string output;
  std::int32_t lastLine = 0;
  std::int32_t pc = 0;
  std::array<PROCINFO, MAXPROC + 1> entries{};
};

LoaderRun runLoader(const std::string& object, std::int32_t loadAddress) {
  FakePlatform platform;
  platform.arguments = {"halvornbinloader", "prog.obj", std::to_string(loadAddress)};
  platform.files["prog.obj"] = object;
  const auto state = std::make_unique<LoaderState>(platform);
  LoaderRun run;
  run.status = state->main();
  run.output = platform.standardOutput;
  run.lastLine = state->RECNR;
  run.pc = state->PC;
  run.entries = state->PROCBUFFER;
  return run;
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The faulted records must be exactly the one the loader refused, with a
// fault for each kind of message the loader printed for it.
std::string explanationDisagreement(const CollectedCheck& check, const LoaderRun& loader) {
  const checker::RecordExplanation* faulted = nullptr;
  for (const checker::RecordExplanation& record : check.report.records) {
    if (record.faultCount == 0) continue;
    if (faulted != nullptr) return "two records explained as faulty";
    faulted = &record;
  }
  if (loader.status == 0) return faulted == nullptr ? "" : "a fault explained in a file that loads";
  if (faulted == nullptr) return "no fault explained for the refused record";
  if (faulted->line != loader.lastLine) return "the fault explained on another line than the refused one";
  bool storeFault = false;
  bool checksumFault = false;
  for (const checker::Fault& fault : faulted->faultList()) {
    (checker::exhaustsStore(fault) ? storeFault : checksumFault) = true;
  }
  const std::string checksumMessage = std::string("Checksum error in P") + faulted->type + " record \r\n";
  if (checksumFault != contains(loader.output, checksumMessage)) return "the checksum fault explained wrongly";
  if (storeFault != contains(loader.output, "Store exhausted in P1 record \r\n")) {
    return "the store check explained wrongly";
  }
  return "";
}

}  // namespace

std::string disagreement(const std::string& object, std::int32_t loadAddress, std::size_t readBlockSize) {
  const LoaderRun loader = runLoader(object, loadAddress);
  const CollectedCheck check = checkObject(object, loadAddress, readBlockSize);
  const CollectingReport& report = check.report;
  if (!report.ended) return "the check did not end";
  const Verdict expected = loader.status == 0 ? Verdict::LOADS : Verdict::REFUSED;
  if (check.outcome.verdict != expected || report.verdict != expected) return "the verdicts differ";
  if (joinedLines(report.loaderOutput) != loader.output) return "the output lines differ";
  if (expected == Verdict::REFUSED) {
    if (report.failedLine != loader.lastLine) return "the failed lines differ";
  } else {
    if (report.imageFirst != loadAddress || report.imageLast != loader.pc) return "the images differ";
    for (std::size_t number = 0; number <= MAXPROC; ++number) {
      const PROCINFO& entry = loader.entries[number];
      const bool named = report.entries.set[number];
      const std::string name(entry.PROCNAME.data() + 1, SHLEN);
      const std::string explained(report.entries.name[number].data(), SHLEN);
      if (named ? (entry.PROCADDRESS != report.entries.address[number] || name != explained)
                : entry.PROCADDRESS != 0) {
        return "the procedure entries differ";
      }
    }
  }
  return explanationDisagreement(check, loader);
}

}  // namespace halvorn::testing
