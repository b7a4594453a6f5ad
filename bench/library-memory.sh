#!/usr/bin/env bash
# The library's peak memory on a 100 MiB object file of fix-up records
# (bench/make_inputs.c): every record visited from its path, in C++
# (visitFileRecords) and Python (visit_records, iter_records), target
# under 20 MiB each;
# every record kept, in C++ (loadFile) and Python (load, then each of
# result.records read), target under 800 MiB in Python.
#
#   bench/library-memory.sh [BUILD_DIR] [MIB]   (default: build, 100)
#
# Environment: BENCH_DIR (work directory, default build-bench). Needs a C
# compiler, awk, /usr/bin/time and what scripts/check-python-module.sh needs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
mib=${2:-100}
work=${BENCH_DIR:-$root/build-bench}/library-memory
[ -f "$build/libhalvorn.a" ] || { echo "no libhalvorn.a in $build; build it first" >&2; exit 1; }
mkdir -p "$work"
cd "$work"

cc -O2 -o make_inputs "$root/bench/make_inputs.c"
object="fixups-$mib.obj"
[ -f "$object" ] || ./make_inputs . fixups "$mib"

cat >memory.cpp <<'CPP'
#include <halvorn/halvorn.h>

#include <cstdio>
#include <string>

int main(int, char** argv) {
  const std::string mode = argv[1];
  std::size_t records = 0;
  halvorn::LoadResult result;
  if (mode == "visit") {
    result = halvorn::visitFileRecords(argv[2], [&](const halvorn::Record&) { ++records; }, 0);
  } else {
    result = halvorn::loadFile(argv[2], 0);
    for (const halvorn::Record& record : result.records) records += record.data.size() > 0;
  }
  std::printf("%s %zu records\n", result.loads ? "loads" : "refused", records);
  return result.loads ? 0 : 1;
}
CPP
c++ -std=c++20 -O2 -I"$root/include" memory.cpp "$build/libhalvorn.a" -o memory

if [ ! -x venv/bin/python ]; then
  /usr/bin/python3 -m venv --system-site-packages venv
  venv/bin/python -m pip install --quiet --no-build-isolation --no-index "$root"
fi

# Peak resident memory in KiB of the command given.
peak() { { /usr/bin/time -f %M "$@" >/dev/null; } 2>&1 | tail -n 1; }
visit_cpp=$(peak ./memory visit "$object")
keep_cpp=$(peak ./memory keep "$object")
visit_python=$(peak venv/bin/python -c '
import sys, halvorn
count = [0]
def visit(record): count[0] += 1
assert halvorn.visit_records(sys.argv[1], visit, 0).loads' "$object")
iterate_python=$(peak venv/bin/python -c '
import sys, halvorn
assert sum(1 for record in halvorn.iter_records(sys.argv[1], 0)) > 0' "$object")
keep_python=$(peak venv/bin/python -c '
import sys, halvorn
result = halvorn.load(sys.argv[1], 0)
assert result.loads and sum(1 for record in result.records if record.bytes) > 0' "$object")

report() { awk -v what="$1" -v kib="$2" -v note="$3" 'BEGIN { printf "%-44s %8.1f MiB   %s\n", what, kib / 1024, note }'; }
echo "$object ($(stat -c %s "$object") bytes), peak memory:"
report "C++, every record visited (visitFileRecords)" "$visit_cpp" "(target under 20 MiB)"
report "Python, every record visited (visit_records)" "$visit_python" "(target under 20 MiB)"
report "Python, every record iterated (iter_records)" "$iterate_python" "(target under 20 MiB)"
report "C++, every record kept (loadFile)" "$keep_cpp" ""
report "Python, every record kept and read (load)" "$keep_python" "(target under 800 MiB)"
