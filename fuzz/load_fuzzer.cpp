// A whole load on arbitrary object file bytes: the load alone (loadObject,
// its bytes in blocks of a size the input sets) and the loader's whole run
// on the fake platform, which must print and write exactly what the load
// gives. Input: two bytes of load address (low byte first), one byte that
// sets the size of the object file's read blocks, then the object file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "loader/block_source.h"
#include "loader/load_object.h"
#include "platform/fake_platform.h"
#include "run/program_lines.h"
#include "run/program_run.h"

namespace {

using halvorn::LineReader;
using halvorn::MemoryImage;
using halvorn::testing::FakePlatform;

struct Run {
  int status;
  std::string output;
  std::string image;
  std::string table;
};

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

// One block of memory for every load's image and reader: fresh memory for
// each of them would cost more than the load itself.
template <class T>
T& fresh() {
  alignas(T) static unsigned char storage[sizeof(T)];
  static T* made = nullptr;
  if (made != nullptr) made->~T();
  made = new (storage) T();
  return *made;
}

Run load(const std::string& object, std::int32_t address, std::size_t blockSize) {
  FakePlatform platform;
  platform.arguments = {"halvornbinloader", "prog.obj", std::to_string(address)};
  platform.files["prog.obj"] = object;
  platform.readBlockSize = blockSize;
  Run run{halvorn::runProgram(platform), platform.standardOutput, platform.files["prog.bin"],
          platform.files["prog.proc"]};
  require(platform.standardError.empty(), "no failure report without a failed operation");
  require(platform.files["prog.obj"] == object, "the object file is untouched");
  require(run.status == 0 || run.status == 1, "status 0 or 1");

  halvorn::testing::BlockSource source(object, blockSize);
  LineReader& reader = fresh<LineReader>();
  reader.open(source);
  MemoryImage& image = fresh<MemoryImage>();
  const halvorn::LoadOutcome outcome = halvorn::loadObject(reader, image, address);

  // The run prints the banner, the load's lines, and its own last line.
  std::string printed = std::string(halvorn::bannerLine) + "\r\n";
  for (std::size_t i = 0; i < outcome.printed.size(); ++i) printed += std::string(outcome.printed[i]) + "\r\n";
  require(run.status == (outcome.LOADERROR ? 1 : 0), "the run's status is the load's verdict");
  if (outcome.LOADERROR) {
    require(run.output == printed + std::string(halvorn::loadingErrorLine) + "\r\n",
            "a refused run prints the load's lines and \"Loading error\"");
    // The failed record's messages (two only for a code record that fails
    // both checks), then its line number.
    const std::string report = "Loading ended due to checkerror in record : " + std::to_string(reader.lineNumber());
    const std::string messages[] = {
        "Checksum error in P1 record ", "Store exhausted in P1 record ", "Checksum error in P2 record ",
        "Checksum error in P4 record "};
    const std::size_t lines = outcome.printed.size();
    require(lines == 2 || lines == 3, "a refused load prints one or two messages and its report");
    require(outcome.printed[lines - 1] == report, "the load report names the refused record's line");
    for (std::size_t i = 0; i + 1 < lines; ++i) {
      bool known = false;
      for (const std::string& message : messages) known = known || outcome.printed[i] == message;
      require(known, "a refused record prints its type's message");
    }
    require(lines == 2 || (outcome.printed[0] == messages[0] && outcome.printed[1] == messages[1]),
            "only a code record that fails both checks prints two messages, the checksum's first");
    std::size_t count = 1;
    for (std::size_t i = 0; i < object.size(); ++i) {
      if (object[i] == '\n' || (object[i] == '\r' && (i + 1 == object.size() || object[i + 1] != '\n'))) ++count;
    }
    require(outcome.failedLine == reader.lineNumber() && reader.lineNumber() >= 1 &&
                static_cast<std::size_t>(reader.lineNumber()) <= count,
            "the line number is a line");
    require(run.image.empty() && run.table.empty(), "a refused load leaves both output files empty");
    require(outcome.image.empty(), "a refused load gives no image");
    return run;
  }
  require(run.output == printed + halvorn::createdLine("prog.obj", address) + "\r\n",
          "a complete run prints the load's report and its final report");
  require(outcome.imageFirst == address && address <= outcome.imageLast && outcome.imageLast <= halvorn::MAXSTORE,
          "PC within the store, not below the load address");
  require(run.image.size() == static_cast<std::size_t>(outcome.imageLast - address + 1), "image length PC-LDADDR+1");
  require(outcome.image.size() == run.image.size() &&
              run.image.compare(0, run.image.size(), reinterpret_cast<const char*>(image.store().data()) + address,
                                run.image.size()) == 0 &&
              run.image.compare(0, run.image.size(), reinterpret_cast<const char*>(outcome.image.data()),
                                outcome.image.size()) == 0,
          "the image file is the store from the load address to PC, as the outcome gives it");
  require(run.table.size() == 200 && run.table == std::string(outcome.table.data(), outcome.table.size()),
          "the table file is the outcome's 200 bytes");
  for (std::size_t k = 0; k < 100; ++k) {
    const std::int32_t entry = image.procedures()[k].PROCADDRESS;
    require(entry == 0 || (entry >= address && entry <= outcome.imageLast), "entry addresses lie in the image");
    require(static_cast<unsigned char>(run.table[2 * k]) == (entry & 0xFF) &&
                static_cast<unsigned char>(run.table[2 * k + 1]) == ((entry >> 8) & 0xFF),
            "the table holds the entry addresses low byte first");
  }
  const std::string name(image.procedures()[0].PROCNAME.data() + 1, 8);
  require(outcome.printed.size() == 1 && outcome.printed[0] == "Program " + name + " Loaded ",
          "a complete load prints its load report alone");
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::int32_t address = data[0] | (data[1] << 8);
  const std::size_t blockSize = 1 + data[2];
  const std::string object(reinterpret_cast<const char*>(data) + 3, size - 3);

  const Run small = load(object, address, blockSize);
  // Where the read blocks end must never show in the result.
  const Run whole = load(object, address, 1 << 16);
  require(small.status == whole.status && small.output == whole.output && small.image == whole.image &&
              small.table == whole.table,
          "the result does not depend on the read block size");
  return 0;
}
