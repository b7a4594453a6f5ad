#!/usr/bin/env bash
# Why the shipped program is linked statically: builds the loader twice, the
# way the README's first command does and with -DHALVORN_STATIC=OFF, and
# times both loading examples/prog.obj in one hyperfine run; where valgrind
# is installed, counts the instructions of each whole process as well.
#
#   bench/static-vs-dynamic.sh        (Debian packages hyperfine, valgrind)
#
# Environment: BENCH_DIR (work directory, default build-bench-link),
# BENCH_RUNS (runs per program, default 1000).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-$root/build-bench-link}
runs=${BENCH_RUNS:-1000}
command -v hyperfine >/dev/null || { echo "missing: hyperfine (apt-get install hyperfine)" >&2; exit 1; }

for link in static dynamic; do
  option=ON
  [ "$link" = dynamic ] && option=OFF
  cmake -S "$root" -B "$work/$link" -DCMAKE_BUILD_TYPE=Release -DHALVORN_STATIC=$option >/dev/null
  cmake --build "$work/$link" --parallel >/dev/null
done
file -L "$work/static/halvornbinloader" | grep -q 'statically linked' || { echo "no static C library links here" >&2; exit 1; }

run="$work/run"
mkdir -p "$run"
cp "$root/examples/prog.obj" "$run/"
cd "$run"
# Both load the example as documented before anything is timed.
for link in static dynamic; do
  "$work/$link/halvornbinloader" prog.obj >stdout
  cmp -s stdout "$root/examples/prog.expected-stdout" || { echo "$link build: unexpected output" >&2; exit 1; }
done
hyperfine -N --style basic --warmup 50 --runs "$runs" --export-csv times.csv \
  -n static "$work/static/halvornbinloader prog.obj" \
  -n dynamic "$work/dynamic/halvornbinloader prog.obj"
awk -F, 'NR == 2 { s = $4 } NR == 3 { d = $4 }
  END { printf "median: static %.3f ms, dynamic %.3f ms; dynamic / static = %.2f\n", s * 1000, d * 1000, d / s }' times.csv
if command -v valgrind >/dev/null; then
  for link in static dynamic; do
    count=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$work/$link/halvornbinloader" prog.obj 2>&1 >/dev/null |
      awk '/Collected :/ { print $NF }')
    echo "instructions, whole process: $link $count"
  done
fi
