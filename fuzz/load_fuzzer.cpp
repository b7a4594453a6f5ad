// A whole load on arbitrary object file bytes, on the fake platform.
// Input: two bytes of load address (low byte first), one byte that sets the
// size of the object file's read blocks, then the object file itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/fake_platform.h"
#include "state/loader_state.h"

namespace {

using halvorn::LoaderState;
using halvorn::testing::FakePlatform;

struct Run {
  int status;
  std::string output;
  std::string error;
  std::string image;
  std::string table;
};

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

Run load(const std::string& object, const std::string& address, std::size_t blockSize) {
  FakePlatform platform;
  platform.arguments = {"halvornbinloader", "prog.obj", address};
  platform.files["prog.obj"] = object;
  platform.readBlockSize = blockSize;
  // One block of memory for every run's state: fresh memory for each of
  // them would cost more than the load itself.
  alignas(LoaderState) static unsigned char storage[sizeof(LoaderState)];
  struct Destroy {
    void operator()(LoaderState* state) const { state->~LoaderState(); }
  };
  const std::unique_ptr<LoaderState, Destroy> state(new (storage) LoaderState(platform));
  Run run{state->main(), platform.standardOutput, platform.standardError, platform.files["prog.bin"],
          platform.files["prog.proc"]};

  const std::string banner = "Binary loader for Halvorn V1.0\r\n";
  require(run.output.compare(0, banner.size(), banner) == 0, "the banner comes first");
  require(run.error.empty(), "no failure report without a failed operation");
  require(platform.files["prog.obj"] == object, "the object file is untouched");
  require(run.status == 0 || run.status == 1, "status 0 or 1");
  if (run.status == 1) {
    // The failed record's messages (two only for a code record that fails
    // both checks), its line number, and "Loading error".
    const std::string report = "Loading ended due to checkerror in record : " + std::to_string(state->RECNR) +
                               "\r\nLoading error\r\n";
    const std::string messages[] = {
        "Checksum error in P1 record \r\n", "Store exhausted in P1 record \r\n",
        "Checksum error in P1 record \r\nStore exhausted in P1 record \r\n", "Checksum error in P2 record \r\n",
        "Checksum error in P4 record \r\n"};
    bool matched = false;
    for (const std::string& message : messages) matched = matched || run.output == banner + message + report;
    require(matched, "a refused load reports its record, its line number and \"Loading error\"");
    std::size_t lines = 1;
    for (std::size_t i = 0; i < object.size(); ++i) {
      if (object[i] == '\n' || (object[i] == '\r' && (i + 1 == object.size() || object[i + 1] != '\n'))) ++lines;
    }
    require(state->RECNR >= 1 && static_cast<std::size_t>(state->RECNR) <= lines, "the line number is a line");
    require(run.image.empty() && run.table.empty(), "a refused load leaves both output files empty");
    return run;
  }
  require(state->LDADDR <= state->PC && state->PC <= halvorn::MAXSTORE, "PC within the store, not below LDADDR");
  require(run.image.size() == static_cast<std::size_t>(state->PC - state->LDADDR + 1), "image length PC-LDADDR+1");
  require(run.image.compare(0, run.image.size(), reinterpret_cast<const char*>(state->STORE.data()) + state->LDADDR,
                            run.image.size()) == 0,
          "the image is the store from LDADDR to PC");
  require(run.table.size() == 200, "the table is 200 bytes");
  for (std::size_t k = 0; k < 100; ++k) {
    const std::int32_t entry = state->PROCBUFFER[k].PROCADDRESS;
    require(entry == 0 || (entry >= state->LDADDR && entry <= state->PC), "entry addresses lie in the image");
    require(static_cast<unsigned char>(run.table[2 * k]) == (entry & 0xFF) &&
                static_cast<unsigned char>(run.table[2 * k + 1]) == ((entry >> 8) & 0xFF),
            "the table holds the entry addresses low byte first");
  }
  char hexAddress[8];
  std::snprintf(hexAddress, sizeof hexAddress, "%04X", static_cast<unsigned>(state->LDADDR));
  const std::string name(state->PROCBUFFER[0].PROCNAME.data() + 1, 8);
  require(run.output == banner + "Program " + name + " Loaded \r\n" +
                            "Program binary and Procedure address table created for prog.obj at $" + hexAddress + "\r\n",
          "a complete load prints its load report and final report");
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const unsigned address = data[0] | (data[1] << 8);
  const std::size_t blockSize = 1 + data[2];
  const std::string object(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string addressText = std::to_string(address);

  const Run small = load(object, addressText, blockSize);
  // Where the read blocks end must never show in the result.
  const Run whole = load(object, addressText, 1 << 16);
  require(small.status == whole.status && small.output == whole.output && small.image == whole.image &&
              small.table == whole.table,
          "the result does not depend on the read block size");
  return 0;
}
