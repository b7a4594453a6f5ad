#!/usr/bin/env bash
# Times the library's load on the full-image object file in one run:
#   the C++ call (halvorn::load on the file's bytes) against one run of the
#   loader program on the same file (target: at most 1/10 of it), and
#   the Python call (halvorn.load) against the C++ call (target: at most 1.5);
# then the peak memory of loadFile on the 1 GiB object file of comment lines,
# which must not grow with the file.
#
#   bench/library.sh [BUILD_DIR]      (default: build, the release preset)
#
# Environment: BENCH_DIR (work directory, default build-bench; needs about
# 1.4 GB for bench/make_inputs.c's files). Needs hyperfine, a C compiler,
# /usr/bin/time and what scripts/check-python-module.sh needs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${BENCH_DIR:-$root/build-bench}/library
for tool in hyperfine cc c++; do command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }; done
[ -x "$build/halvornbinloader" ] && [ -f "$build/libhalvorn.a" ] ||
  { echo "no loader or libhalvorn.a in $build; build it first (cmake --workflow --preset test)" >&2; exit 1; }
mkdir -p "$work"
cd "$work"

cc -O2 -o make_inputs "$root/bench/make_inputs.c"
[ -f large.obj ] || ./make_inputs .

# The C++ call, timed in-process: the median of 21 rounds of 200 calls.
cat >call.cpp <<'CPP'
#include <halvorn/halvorn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::string mode = argv[1];
  if (mode == "file") {  // one loadFile, for its peak memory
    const halvorn::LoadResult result = halvorn::loadFile(argv[2], 0);
    std::printf("%s %zu records\n", result.loads ? "loads" : "refused", result.records.size());
    return 0;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  const auto records = mode == "times-without-records" ? halvorn::Records::drop : halvorn::Records::keep;
  if (!halvorn::load(bytes, 0).loads) return 1;
  std::vector<double> rounds;
  for (int round = 0; round < 21; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < 200; ++call) {
      if (halvorn::load(bytes, 0, "-", records).image.empty()) return 1;
    }
    rounds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 200);
  }
  std::sort(rounds.begin(), rounds.end());
  std::printf("%.9f\n", rounds[rounds.size() / 2]);
}
CPP
c++ -std=c++20 -O2 -I"$root/include" call.cpp "$build/libhalvorn.a" -o call

# The Python module, installed as CI installs it, into a virtual environment here.
if [ ! -x venv/bin/python ]; then
  /usr/bin/python3 -m venv --system-site-packages venv
  venv/bin/python -m pip install --quiet --no-build-isolation --no-index "$root"
fi

loader=$(hyperfine --warmup 20 --runs 300 --export-json loader.json -N "$build/halvornbinloader full.obj 0" >/dev/null &&
  venv/bin/python -c 'import json; print(json.load(open("loader.json"))["results"][0]["median"])')
cpp=$(./call times full.obj)
dropped=$(./call times-without-records full.obj)
python=$(venv/bin/python - <<'PY'
import statistics, timeit
import halvorn
data = open("full.obj", "rb").read()
assert halvorn.load(data, 0).loads
rounds = timeit.repeat(lambda: halvorn.load(data, 0), number=200, repeat=21)
print(statistics.median(rounds) / 200)
PY
)
peak=$( { /usr/bin/time -f %M ./call file large.obj >/dev/null; } 2>&1 )

venv/bin/python - "$loader" "$cpp" "$dropped" "$python" "$peak" "$(stat -c %s large.obj)" <<'PY'
import sys
loader, cpp, dropped, python, peak, size = map(float, sys.argv[1:])
print(f"full.obj, one loader run:  {loader * 1e6:9.1f} us")
print(f"full.obj, C++ call:        {cpp * 1e6:9.1f} us   {cpp / loader:5.3f} of the loader run (target at most 0.1)")
print(f"full.obj, C++, no records: {dropped * 1e6:9.1f} us   {dropped / loader:5.3f} of the loader run")
print(f"full.obj, Python call:     {python * 1e6:9.1f} us   {python / cpp:5.3f} times the C++ call (target at most 1.5)")
print(f"large.obj ({size / 2**30:.1f} GiB), loadFile:  {peak / 1024:6.1f} MiB peak memory")
PY
