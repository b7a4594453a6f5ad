#!/usr/bin/env bash
# The checker's --html page against its JSON report on the full-image
# object file (full.obj of make_inputs.c, about 130 KB), both whole runs
# timed in the same hyperfine run, and the ratio of their medians. Target:
# at most 2. The page of the same file with a fault on every line is timed
# beside it, as a figure only.
#
#   bench/html-report.sh [BUILD_DIR]          (default: build, the release preset)
#
# Environment: BENCH_DIR (work directory, default build-bench-html),
# BENCH_ROUNDS (hyperfine runs, default 30). Needs hyperfine and a C compiler.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
checker=$build/halvornobjcheck
work=${BENCH_DIR:-$root/build-bench-html}
rounds=${BENCH_ROUNDS:-30}
for tool in hyperfine cc; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[ -x "$checker" ] || { echo "build the checker first (cmake --workflow --preset test)" >&2; exit 1; }

mkdir -p "$work"
cd "$work"
cc -O2 -o make_inputs "$root/bench/make_inputs.c"
./make_inputs . >/dev/null
# Every code record's checksum wrong: a diagnostic on every line.
sed 's/^\(P1.*\)\(.\)\r$/\1X\r/' full.obj >faulty.obj

# Every report is checked before anything is timed.
fail() { echo "FAILED: $*" >&2; exit 1; }
"$checker" --load-address 0 --json full.obj >full.json || fail "the JSON report refuses full.obj"
grep -q '"loads":true' full.json || fail "the JSON report of full.obj"
"$checker" --load-address 0 --html full.obj >full.html || fail "the page refuses full.obj"
grep -q '<p class="verdict loads">' full.html && grep -q '</html>' full.html || fail "the page of full.obj"
status=0
"$checker" --load-address 0 --html faulty.obj >faulty.html || status=$?
[ "$status" = 1 ] && grep -q '<li class="diagnostic error' faulty.html || fail "the page of faulty.obj"

# Without a shell: hyperfine sends each command's output to /dev/null
# itself. faulty.obj's runs end with status 1, checked above.
hyperfine --style none -N -i --warmup 3 --runs "$rounds" --export-csv html-report.csv \
  "$checker --load-address 0 --html full.obj" \
  "$checker --load-address 0 --json full.obj" \
  "$checker --load-address 0 --html faulty.obj" \
  "$checker --load-address 0 --json faulty.obj" >html-report.log 2>&1 || { cat html-report.log >&2; exit 1; }
# Rows: 1 the page, 2 the JSON report, 3 and 4 the same of faulty.obj.
awk -F, -v full="$(wc -c <full.html)" -v faulty="$(wc -c <faulty.html)" '
  NR == 2 { html = $4 } NR == 3 { json = $4 } NR == 4 { fhtml = $4 } NR == 5 { fjson = $4 }
  END {
    printf "full.obj:   --html %.3f ms (a page of %d bytes), --json %.3f ms: --html / --json %.2f (target: at most 2)\n",
      html * 1000, full, json * 1000, html / json
    printf "faulty.obj: --html %.3f ms (a page of %d bytes), --json %.3f ms: --html / --json %.2f\n",
      fhtml * 1000, faulty, fjson * 1000, fhtml / fjson
  }' html-report.csv
