/*
 * Runs one object text through the checker on a fake platform and keeps what the checker reports,
 * so that tests can look at facts instead of printed text. checkObject hands its report to the
 * checker, which calls back into it; the verdict fields hold their defaults until end runs. The
 * lookups then search what was collected.
 */
#include "collected_check.h"

namespace halvorn::testing {

void CollectingReport::begin(std::string_view name, std::int32_t address) {
  file = std::string(name);
  loadAddress = address;
}

void CollectingReport::end(const checker::FileVerdict& result) {
  ended = true;
  verdict = result.verdict;
  failedLine = result.failedLine;
  loaderOutput.assign(result.loaderOutput.begin(), result.loaderOutput.end());
  imageFirst = result.imageFirst;
  imageLast = result.imageLast;
  entries = *result.entries;
}

const checker::RecordExplanation* CollectedCheck::recordOn(std::int32_t line) const {
  // The first record on that line is returned. The pointer aims into this object's own report, so
  // it is good only while the object lives and its records stay unchanged.
  for (const checker::RecordExplanation& record : report.records) {
    if (record.line == line) return &record;
  }
  return nullptr;
}

std::vector<checker::Diagnostic> CollectedCheck::warningsOf(DiagnosticCode code) const {
  std::vector<checker::Diagnostic> found;
  for (const checker::Diagnostic& warning : report.warnings) {
    if (warning.code == code) found.push_back(warning);
  }
  return found;
}

CollectedCheck checkObject(const std::string& object, std::int32_t loadAddress, std::size_t readBlockSize) {
  FakePlatform platform;
  platform.files["prog.obj"] = object;
  platform.readBlockSize = readBlockSize;
  checker::ObjectChecker checker;
  CollectedCheck check;
  check.outcome = checker.check(platform, "prog.obj", loadAddress, check.report);
  return check;
}

}  // namespace halvorn::testing
