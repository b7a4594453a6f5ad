#!/usr/bin/env bash
# Checks an object file of 1 GiB in both report forms and prints the wall
# time and peak memory of each run. Every other line is a fix-up record
# (explained and streamed out) and every other one a lower-case "p" line
# (a warning), so that neither the records nor the warnings may pile up in
# memory. Not part of CI: it writes 1 GiB to a temporary directory.
#
# Usage: bench/checker-1gib.sh [CHECKER]   (default: build/halvornobjcheck)
set -euo pipefail
cd "$(dirname "$0")/.."
checker=$(realpath "${1:-build/halvornobjcheck}")
[ -x "$checker" ] || { echo "no checker at $checker; build it first" >&2; exit 2; }
if [ ! -x /usr/bin/time ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q time
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 32 bytes per pair of lines with CR LF: 2^25 pairs (2^26 lines) make 2^30 bytes.
pair=$'P200011234B8\r\np9 not a record.\r'  # yes adds the LF
{ (set +o pipefail; yes "$pair" | head -n $((1 << 26))); } >"$work/big.obj"  # yes ends by SIGPIPE
size=$(stat -c %s "$work/big.obj")

report() {
  local mode=$1
  shift
  # The report (gigabytes of it) is counted, not kept.
  local bytes status
  bytes=$(set +o pipefail; /usr/bin/time -v -o "$work/time.txt" "$checker" "$@" "$work/big.obj" | wc -c)
  status=$(sed -n 's/.*Exit status: //p' "$work/time.txt")
  [ "$status" = 0 ] || { echo "$mode: exit status $status" >&2; exit 1; }
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  echo "$mode: wall time $wall, peak RSS $rss KiB, report $bytes bytes"
}

echo "object file: $size bytes"
report text
report json --json
echo "date:        $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "cores:       $(nproc)"
