#!/usr/bin/env bash
# Times whole runs of the loader against the tools a user would pick instead,
# against the process floor and against the I/O floor (the loader's own input
# and output without the decoding); counts instructions and system calls.
#
#   bench/run.sh [BUILD_DIR]          (default: build, the release preset)
#
# Environment: BENCH_DIR (work directory, default build-bench; needs about
# 1.4 GB), BENCH_ROUNDS (hyperfine runs per case, default 5; each ratio is the
# median over the rounds of the ratio of the medians within a round),
# BENCH_BASELINE (a build directory whose loader the full image's instruction
# count must not exceed; none by default).
# Needs hyperfine, binutils (objcopy), srecord (srec_cat), valgrind, strace,
# time (/usr/bin/time) and a C compiler that links statically.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
loader=$build/halvornbinloader
checker=$build/halvornobjcheck
work=${BENCH_DIR:-$root/build-bench}
rounds=${BENCH_ROUNDS:-5}
baseline=""
[ -z "${BENCH_BASELINE:-}" ] || baseline=$(cd "$BENCH_BASELINE" && pwd)

missing=()
for tool in hyperfine objcopy srec_cat valgrind strace cc; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x /usr/bin/time ] || missing+=(/usr/bin/time)
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing: ${missing[*]} (apt-get install hyperfine binutils srecord valgrind strace time gcc)" >&2
  exit 1
fi
[ -x "$loader" ] || { echo "no loader at $loader; build it first (cmake --workflow --preset test)" >&2; exit 1; }
[ -x "$checker" ] || { echo "no checker at $checker; build it first (cmake --workflow --preset test)" >&2; exit 1; }
[ -z "$baseline" ] || [ -x "$baseline/halvornbinloader" ] || { echo "no loader in $baseline" >&2; exit 1; }

mkdir -p "$work"
cd "$work"
rm -f ./*.csv ./*.log

# --- inputs, the process floor and the I/O floor -----------------------------
cc -O2 -static -o floor "$root/bench/floor.c"
cc -O2 -static -o io_floor "$root/bench/io_floor.c"
cc -O2 -o make_inputs "$root/bench/make_inputs.c"
./make_inputs .
for name in full tiny; do
  objcopy -I binary -O ihex "$name.expected.bin" "$name.hex"
done

# --- every tool's output checked before anything is timed -------------------
fail() { echo "FAILED: $*" >&2; exit 1; }
for name in full tiny large fixups; do
  rm -f "$name.bin" "$name.proc"
  "$loader" "$name.obj" 0 >/dev/null || fail "loader on $name.obj"
  cmp -s "$name.bin" "$name.expected.bin" || fail "loader image of $name.obj"
  cmp -s "$name.proc" "$name.expected.proc" || fail "loader table of $name.obj"
done
for name in full tiny; do
  objcopy -I ihex -O binary "$name.hex" "$name.objcopy.bin"
  cmp -s "$name.objcopy.bin" "$name.expected.bin" || fail "objcopy on $name.hex"
  srec_cat "$name.hex" -Intel -o "$name.srec.bin" -Binary
  cmp -s "$name.srec.bin" "$name.expected.bin" || fail "srec_cat on $name.hex"
done
[ "$(wc -l <large.obj)" -gt 1000000 ] || fail "large.obj"
[ "$(wc -l <fixups.obj)" -gt 19000000 ] || fail "fixups.obj"
# The checker's reports run to gigabytes: only their ends are looked at.
"$checker" --load-address 0 fixups.obj | tail -n 1 | grep -q '^fixups\.obj: loads: ' ||
  fail "checker's default report on fixups.obj"
"$checker" --load-address 0 --json fixups.obj | tail -c 1000 | grep -q '"loads":true' ||
  fail "checker's JSON report on fixups.obj"
# The I/O floor prints the loader's console lines and writes files of the
# loader's sizes (not its bytes: it decodes nothing). Its arguments: the image
# size and the program name of the entry record, if any.
io_full=(full.obj "$(stat -c %s full.expected.bin)" MAINPROG)
io_tiny=(tiny.obj "$(stat -c %s tiny.expected.bin)")
for name in full tiny; do
  declare -n io_args=io_$name
  "$loader" "$name.obj" 0 >"$name.loader.out"
  ./io_floor "${io_args[@]}" >"$name.io_floor.out" || fail "io_floor on $name.obj"
  cmp -s "$name.io_floor.out" "$name.loader.out" || fail "io_floor's console lines for $name.obj (bench/io_floor.c)"
  [ "$(stat -c %s "$name.bin")" = "$(stat -c %s "$name.expected.bin")" ] || fail "io_floor image size of $name.obj"
  [ "$(stat -c %s "$name.proc")" = 200 ] || fail "io_floor table size of $name.obj"
done

# --- wall time: one hyperfine run per round holds all commands of a case -----
# time_case NAME RUNS COMMAND... : writes NAME.ROUND.csv for every round.
time_case() {
  local name=$1 runs=$2
  shift 2
  local round
  for ((round = 1; round <= rounds; ++round)); do
    hyperfine -N --style none --warmup 3 --runs "$runs" --export-csv "$name.$round.csv" "$@" \
      >"$name.$round.log" 2>&1 || { cat "$name.$round.log" >&2; fail "hyperfine on $name"; }
  done
}
# ratio NAME ROW_A ROW_B: median over rounds of median(A) / median(B); rows
# count the commands of the case from 1.
ratio() {
  local name=$1 a=$2 b=$3
  for csv in "$name".*.csv; do
    awk -F, -v a="$a" -v b="$b" 'NR == a + 1 { ta = $4 } NR == b + 1 { tb = $4 } END { printf "%.4f\n", ta / tb }' "$csv"
  done | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# ratio_range NAME ROW_A ROW_B: the smallest and the largest of the rounds' ratios.
ratio_range() {
  local name=$1 a=$2 b=$3
  for csv in "$name".*.csv; do
    awk -F, -v a="$a" -v b="$b" 'NR == a + 1 { ta = $4 } NR == b + 1 { tb = $4 } END { printf "%.4f\n", ta / tb }' "$csv"
  done | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f to %.2f", lo, hi }'
}
# median_ms NAME ROW: the command's median time over the rounds, milliseconds.
median_ms() {
  local name=$1 row=$2
  for csv in "$name".*.csv; do awk -F, -v r="$row" 'NR == r + 1 { printf "%.6f\n", $4 * 1000 }' "$csv"; done |
    sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Rows: 1 process floor, 2 loader, 3 objcopy, 4 srec_cat, 5 I/O floor.
for name in full tiny; do
  declare -n io_args=io_$name
  time_case "$name" 300 \
    "./floor" \
    "$loader $name.obj 0" \
    "objcopy -I ihex -O binary $name.hex $name.objcopy.bin" \
    "srec_cat $name.hex -Intel -o $name.srec.bin -Binary" \
    "./io_floor ${io_args[*]}"
done
time_case large 10 "$loader large.obj 0" "wc -l large.obj"
# hyperfine sends every command's standard output to /dev/null.
time_case fixups 5 \
  "$loader fixups.obj 0" \
  "$checker --load-address 0 fixups.obj" \
  "$checker --load-address 0 --json fixups.obj"

# --- peak memory and page faults ------------------------------------------------
# time_v FIELD COMMAND...: one field of /usr/bin/time -v for a run of COMMAND.
time_v() {
  local field=$1
  shift
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' -v f="$field" 'index($1, f) { print $2 }'
}
mem_loader=$(time_v 'Maximum resident set size' "$loader" large.obj 0)
mem_wc=$(time_v 'Maximum resident set size' wc -l large.obj)
mem_fixups=$(time_v 'Maximum resident set size' "$loader" fixups.obj 0)
mem_checker=$(time_v 'Maximum resident set size' "$checker" --load-address 0 fixups.obj)
mem_json=$(time_v 'Maximum resident set size' "$checker" --load-address 0 --json fixups.obj)
faults() { time_v 'Minor (reclaiming a frame) page faults' "$@"; }
faults_floor=$(faults ./floor)
faults_io_full=$(faults ./io_floor "${io_full[@]}")
faults_io_tiny=$(faults ./io_floor "${io_tiny[@]}")
faults_full=$(faults "$loader" full.obj 0)
faults_tiny=$(faults "$loader" tiny.obj 0)
faults_large=$(faults "$loader" large.obj 0)
faults_wc=$(faults wc -l large.obj)
faults_fixups=$(faults "$loader" fixups.obj 0)
faults_checker=$(faults "$checker" --load-address 0 fixups.obj)
faults_json=$(faults "$checker" --load-address 0 --json fixups.obj)

# --- instructions, whole process (dynamic loader and start-up included) ------
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
ins_floor=$(instructions ./floor)
ins_io_full=$(instructions ./io_floor "${io_full[@]}")
ins_io_tiny=$(instructions ./io_floor "${io_tiny[@]}")
ins_full=$(instructions "$loader" full.obj 0)
ins_tiny=$(instructions "$loader" tiny.obj 0)
ins_objcopy=$(instructions objcopy -I ihex -O binary full.hex full.objcopy.bin)
ins_srec=$(instructions srec_cat full.hex -Intel -o full.srec.bin -Binary)
ins_large=$(instructions "$loader" large.obj 0)
ins_wc=$(instructions wc -l large.obj)
lines_large=$(wc -l <large.obj)
lines_fixups=$(wc -l <fixups.obj)

# --- system calls --------------------------------------------------------------
# output_writes NAME: write calls made to NAME.bin and NAME.proc together.
output_writes() {
  local name=$1
  strace -o "$name.trace" -e trace=openat,write "$loader" "$name.obj" 0 >/dev/null
  awk -v bin="$name.bin" -v proc="$name.proc" '
    /^openat/ && (index($0, "\"" bin "\"") || index($0, "\"" proc "\"")) { fd[$NF] = 1 }
    /^write\(/ { split($0, p, /[(,]/); if (p[2] in fd) ++n }
    END { print n + 0 }' "$name.trace"
}
# total_calls FILE: the call count of an strace -c summary.
total_calls() { awk '$NF == "total" { print $4 }' "$1"; }
syscalls() { strace -c -o "$1.strace" "$loader" "$1.obj" 0 >/dev/null; total_calls "$1.strace"; }
writes_full=$(output_writes full)
writes_tiny=$(output_writes tiny)
calls_full=$(syscalls full)
calls_tiny=$(syscalls tiny)
calls_floor=$(strace -c -o floor.strace ./floor && total_calls floor.strace)
calls_io_full=$(strace -c -o io_full.strace ./io_floor "${io_full[@]}" >/dev/null && total_calls io_full.strace)
calls_io_tiny=$(strace -c -o io_tiny.strace ./io_floor "${io_tiny[@]}" >/dev/null && total_calls io_tiny.strace)
calls_large=$(syscalls large)
calls_wc=$(strace -c -o wc.strace wc -l large.obj >/dev/null && total_calls wc.strace)
calls_fixups=$(syscalls fixups)
calls_checker=$(strace -c -o checker.strace "$checker" --load-address 0 fixups.obj >/dev/null &&
  total_calls checker.strace)
calls_json=$(strace -c -o json.strace "$checker" --load-address 0 --json fixups.obj >/dev/null &&
  total_calls json.strace)

# met VALUE LIMIT [below]: "yes" when VALUE is at most LIMIT (under it with
# "below"), else "MISSED".
met() {
  awk -v v="$1" -v l="$2" -v strict="${3:-}" 'BEGIN { ok = strict ? v < l : v <= l; print ok ? "yes" : "MISSED" }'
}

# --- Windows build under Wine, when there is one ------------------------------
wine_line=""
wine_runs=""
exe=$root/build-windows/halvornbinloader.exe
if [ -f "$exe" ] && command -v wine >/dev/null && command -v x86_64-w64-mingw32-gcc >/dev/null; then
  x86_64-w64-mingw32-gcc -O2 -o floor.exe "$root/bench/floor.c"
  cp "$exe" halvornbinloader.exe
  wine halvornbinloader.exe full.obj 0 >/dev/null 2>&1 || fail "Windows loader on full.obj"
  cmp -s full.bin full.expected.bin || fail "Windows loader image of full.obj"
  time_case wine 30 "wine floor.exe" "wine halvornbinloader.exe full.obj 0"
  wine_ratio=$(ratio wine 2 1)
  wine_line="| full image under Wine / trivial Windows program | $wine_ratio | $(ratio_range wine 2 1) | at most 1.0 | $(met "$wine_ratio" 1.0) |"
  wine_runs="| trivial Windows program under Wine | $(median_ms wine 1) | | | | |
| loader under Wine, full image | $(median_ms wine 2) | | | | |"
fi

# --- report ------------------------------------------------------------------
# thousands N: N with a comma between groups of three digits.
thousands() { sed ':a; s/\B[0-9]\{3\}\>/,&/; ta' <<<"$1"; }
# target_row MEASURE FIGURE ROUNDS TARGET_TEXT MET: one row of the summary.
target_row() { echo "| $1 | $2 | $3 | $4 | $5 |"; }
# ratio_row MEASURE CASE ROW_A ROW_B [LIMIT]: a wall-time ratio, the range of
# its rounds and, with LIMIT, whether it is at most LIMIT.
ratio_row() {
  local figure
  figure=$(ratio "$2" "$3" "$4")
  if [ -n "${5:-}" ]; then
    target_row "$1" "$figure" "$(ratio_range "$2" "$3" "$4")" "at most $5" "$(met "$figure" "$5")"
  else
    target_row "$1" "$figure" "$(ratio_range "$2" "$3" "$4")" "none" ""
  fi
}
# count_row MEASURE COUNT [LIMIT]: a count and, with LIMIT, whether it is at most LIMIT.
count_row() {
  if [ -n "${3:-}" ]; then
    target_row "$1" "$(thousands "$2")" "" "at most $(thousands "$3")" "$(met "$2" "$3")"
  else
    target_row "$1" "$(thousands "$2")" "" "none" ""
  fi
}
# The instructions on the full image must not rise: with BENCH_BASELINE (the
# build directory of the loader to compare with) they are held to its count.
baseline_row=""
if [ -n "$baseline" ]; then
  ins_baseline=$(instructions "$baseline/halvornbinloader" full.obj 0)
  baseline_row=$(target_row "full image, instructions, against the baseline's loader" \
    "$(thousands "$ins_full")" "" "at most $(thousands "$ins_baseline")" "$(met "$ins_full" "$ins_baseline")")
fi
per_line() { awk -v i="$1" -v n="$2" 'BEGIN { printf "%.1f", i / n }'; }

{
  echo "Halvorn loader benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores,"
  echo "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(uname -sr);"
  echo "work directory $work ($(df -PT "$work" | awk 'NR == 2 { print $2 }'));"
  echo "$rounds rounds of paired hyperfine runs, every command's output to /dev/null."
  echo "Loader: $loader, $(ldd "$loader" >/dev/null 2>&1 && echo "linked dynamically" || echo "linked statically")."
  [ -z "$baseline" ] || echo "Baseline: $baseline/halvornbinloader."
  echo
  echo "A ratio is the median over the rounds of the ratio of the two commands'"
  echo "medians within a round; Rounds gives the lowest and the highest of them."
  echo
  echo "| Measure | Figure | Rounds | Target | Met |"
  echo "|---|---|---|---|---|"
  ratio_row "full image / process floor" full 2 1 1.3
  ratio_row "full image / I/O floor" full 2 5
  ratio_row "full image / objcopy" full 2 3 0.33
  ratio_row "full image / srec_cat" full 2 4 0.10
  ratio_row "I/O floor / process floor (full image)" full 5 1
  ratio_row "objcopy / process floor (full image)" full 3 1
  ratio_row "srec_cat / process floor (full image)" full 4 1
  count_row "full image, instructions (whole process)" "$ins_full" 405000
  [ -z "$baseline_row" ] || echo "$baseline_row"
  count_row "full image, write calls for both output files" "$writes_full" 4
  count_row "full image, all system calls" "$calls_full"
  ratio_row "tiny object / process floor" tiny 2 1 1.1
  ratio_row "tiny object / I/O floor" tiny 2 5
  ratio_row "tiny object / objcopy" tiny 2 3
  ratio_row "tiny object / srec_cat" tiny 2 4
  count_row "tiny object, instructions (whole process)" "$ins_tiny" 70000
  count_row "tiny object, write calls for both output files" "$writes_tiny"
  count_row "tiny object, all system calls" "$calls_tiny"
  ratio_row "1 GiB object file / wc -l" large 1 2 1.3
  target_row "1 GiB object file, peak memory (KiB)" "$(thousands "$mem_loader")" "" "under 8,192" \
    "$(met "$mem_loader" 8192 below)"
  ratio_row "256 MiB of fix-ups: checker, default report / loader" fixups 2 1 1.5
  ratio_row "256 MiB of fix-ups: checker, JSON report / loader" fixups 3 1 2.5
  [ -z "$wine_line" ] || echo "$wine_line"
  echo
  echo "What bounds each run (whole process: minor page faults and peak memory from"
  echo "/usr/bin/time -v, system calls from strace -c, instructions from callgrind,"
  echo "not counted for the runs over 256 MiB of fix-ups):"
  echo
  echo "| Run | Median ms | Page faults | Peak KiB | System calls | Instructions |"
  echo "|---|---|---|---|---|---|"
  echo "| process floor | $(median_ms full 1) | $faults_floor | | $calls_floor | $(thousands "$ins_floor") |"
  echo "| I/O floor, full image | $(median_ms full 5) | $faults_io_full | | $calls_io_full | $(thousands "$ins_io_full") |"
  echo "| I/O floor, tiny object | $(median_ms tiny 5) | $faults_io_tiny | | $calls_io_tiny | $(thousands "$ins_io_tiny") |"
  echo "| loader, full image | $(median_ms full 2) | $faults_full | | $calls_full | $(thousands "$ins_full") |"
  echo "| loader, tiny object | $(median_ms tiny 2) | $faults_tiny | | $calls_tiny | $(thousands "$ins_tiny") |"
  echo "| loader, 1 GiB object file | $(median_ms large 1) | $faults_large | $(thousands "$mem_loader") | $(thousands "$calls_large") | $(thousands "$ins_large") |"
  echo "| wc -l, 1 GiB object file | $(median_ms large 2) | $faults_wc | $(thousands "$mem_wc") | $(thousands "$calls_wc") | $(thousands "$ins_wc") |"
  echo "| loader, 256 MiB of fix-ups | $(median_ms fixups 1) | $faults_fixups | $(thousands "$mem_fixups") | $(thousands "$calls_fixups") | |"
  echo "| checker, default report, 256 MiB of fix-ups | $(median_ms fixups 2) | $faults_checker | $(thousands "$mem_checker") | $(thousands "$calls_checker") | |"
  echo "| checker, JSON report, 256 MiB of fix-ups | $(median_ms fixups 3) | $faults_json | $(thousands "$mem_json") | $(thousands "$calls_json") | |"
  [ -z "$wine_runs" ] || echo "$wine_runs"
  echo
  echo "The 1 GiB object file holds $(thousands "$lines_large") lines: $(per_line "$ins_large" "$lines_large") instructions per line"
  echo "for the loader, $(per_line "$ins_wc" "$lines_large") for wc -l. The fix-up file holds $(thousands "$lines_fixups") lines."
  echo "Instructions for comparison: objcopy $(thousands "$ins_objcopy"), srec_cat $(thousands "$ins_srec") (full image)."
} | tee results.md
