#!/usr/bin/env bash
# Times whole runs of the loader against the tools a user would pick instead,
# against the process floor and against the I/O floor (the loader's own input
# and output without the decoding); counts instructions and system calls.
#
#   bench/run.sh [BUILD_DIR]          (default: build, the release preset)
#
# Environment: BENCH_DIR (work directory, default build-bench; needs about
# 1.4 GB), BENCH_ROUNDS (hyperfine runs per case, default 5; each ratio is the
# median over the rounds of the ratio of the medians within a round).
# Needs hyperfine, binutils (objcopy), srecord (srec_cat), valgrind, strace,
# time (/usr/bin/time) and a C compiler that links statically.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
loader=$build/halvornbinloader
checker=$build/halvornobjcheck
work=${BENCH_DIR:-$root/build-bench}
rounds=${BENCH_ROUNDS:-5}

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
  wine_line="| full image under Wine / trivial Windows program (rounds: $(ratio_range wine 2 1)) | $wine_ratio | <= 1.0 | $(met "$wine_ratio" 1.0) |"
  wine_runs="| trivial Windows program under Wine | $(median_ms wine 1) | | | |
| loader under Wine, full image | $(median_ms wine 2) | | | |"
fi

# --- report ------------------------------------------------------------------
full_floor=$(ratio full 2 1)
tiny_floor=$(ratio tiny 2 1)
large_wc=$(ratio large 1 2)
checker_loader=$(ratio fixups 2 1)
json_loader=$(ratio fixups 3 1)
{
  echo "Halvorn loader benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores,"
  echo "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(uname -sr);"
  echo "$rounds rounds of paired hyperfine runs; floor $(median_ms full 1) ms."
  echo "Loader: $loader, $(ldd "$loader" >/dev/null 2>&1 && echo "linked dynamically" || echo "linked statically")."
  echo
  echo "| Measure | Figure | Target | Met |"
  echo "|---|---|---|---|"
  echo "| full image / process floor | $full_floor | <= 1.3 | $(met "$full_floor" 1.3) |"
  echo "| full image / objcopy | $(ratio full 2 3) | <= 0.33 | $(met "$(ratio full 2 3)" 0.33) |"
  echo "| full image / srec_cat | $(ratio full 2 4) | <= 0.10 | $(met "$(ratio full 2 4)" 0.10) |"
  echo "| objcopy / process floor (full image) | $(ratio full 3 1) | | |"
  echo "| full image / I/O floor (rounds: $(ratio_range full 2 5)) | $(ratio full 2 5) | | |"
  echo "| I/O floor / process floor (full image) | $(ratio full 5 1) | | |"
  echo "| srec_cat / process floor (full image) | $(ratio full 4 1) | | |"
  echo "| full image, instructions (whole process) | $ins_full | <= 400,000 | $(met "$ins_full" 400000) |"
  echo "| full image, write calls for both output files | $writes_full | <= 4 | $(met "$writes_full" 4) |"
  echo "| full image, all system calls | $calls_full | | |"
  echo "| tiny object / process floor | $tiny_floor | <= 1.1 | $(met "$tiny_floor" 1.1) |"
  echo "| tiny object / I/O floor (rounds: $(ratio_range tiny 2 5)) | $(ratio tiny 2 5) | | |"
  echo "| tiny object / objcopy | $(ratio tiny 2 3) | | |"
  echo "| tiny object / srec_cat | $(ratio tiny 2 4) | | |"
  echo "| tiny object, instructions (whole process) | $ins_tiny | <= 70,000 | $(met "$ins_tiny" 70000) |"
  echo "| tiny object, write calls for both output files / all system calls | $writes_tiny / $calls_tiny | | |"
  echo "| 1 GiB object file / wc -l | $large_wc | <= 1.3 | $(met "$large_wc" 1.3) |"
  echo "| 1 GiB object file, peak memory (KiB); wc -l | $mem_loader; $mem_wc | < 8192 | $(met "$mem_loader" 8192 below) |"
  echo "| 256 MiB of fix-ups: checker, default report / loader (rounds: $(ratio_range fixups 2 1)) | $checker_loader | <= 2 | $(met "$checker_loader" 2) |"
  echo "| 256 MiB of fix-ups: checker, JSON report / loader (rounds: $(ratio_range fixups 3 1)) | $json_loader | <= 4 | $(met "$json_loader" 4) |"
  echo "| 256 MiB of fix-ups, peak memory (KiB): loader; checker; checker --json | $mem_fixups; $mem_checker; $mem_json | | |"
  [ -z "$wine_line" ] || echo "$wine_line"
  echo
  echo "What bounds each run (whole process: minor page faults from /usr/bin/time -v,"
  echo "system calls from strace -c, instructions from callgrind):"
  echo
  echo "| Run | Median ms | Page faults | System calls | Instructions |"
  echo "|---|---|---|---|---|"
  echo "| process floor | $(median_ms full 1) | $faults_floor | $calls_floor | $ins_floor |"
  echo "| I/O floor, full image | $(median_ms full 5) | $faults_io_full | $calls_io_full | $ins_io_full |"
  echo "| I/O floor, tiny object | $(median_ms tiny 5) | $faults_io_tiny | $calls_io_tiny | $ins_io_tiny |"
  echo "| loader, full image | $(median_ms full 2) | $faults_full | $calls_full | $ins_full |"
  echo "| loader, tiny object | $(median_ms tiny 2) | $faults_tiny | $calls_tiny | $ins_tiny |"
  echo "| loader, 1 GiB object file | $(median_ms large 1) | $faults_large | $calls_large | $ins_large |"
  echo "| wc -l, 1 GiB object file | $(median_ms large 2) | $faults_wc | $calls_wc | $ins_wc |"
  echo "| loader, 256 MiB of fix-ups | $(median_ms fixups 1) | $faults_fixups | $calls_fixups | |"
  echo "| checker, default report, 256 MiB of fix-ups | $(median_ms fixups 2) | $faults_checker | $calls_checker | |"
  echo "| checker, JSON report, 256 MiB of fix-ups | $(median_ms fixups 3) | $faults_json | $calls_json | |"
  [ -z "$wine_runs" ] || echo "$wine_runs"
  echo
  echo "The 1 GiB object file holds $lines_large lines: $(awk -v i="$ins_large" -v n="$lines_large" 'BEGIN { printf "%.1f", i / n }') instructions per line"
  echo "for the loader, $(awk -v i="$ins_wc" -v n="$lines_large" 'BEGIN { printf "%.1f", i / n }') for wc -l. Instructions for comparison:"
  echo "objcopy $ins_objcopy, srec_cat $ins_srec (full image)."
} | tee results.md
