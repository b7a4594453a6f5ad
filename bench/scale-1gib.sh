#!/usr/bin/env bash
# Loads an object file of 1 GiB (comment lines around a handful of records)
# and prints the wall time and peak memory of the run. Not part of CI: it
# writes 2 GiB to a temporary directory and takes a while.
#
# Usage: bench/scale-1gib.sh [LOADER]   (default: build/halvornbinloader)
set -euo pipefail
cd "$(dirname "$0")/.."
loader=$(realpath "${1:-build/halvornbinloader}")
[ -x "$loader" ] || { echo "no loader at $loader; build it first" >&2; exit 2; }
if [ ! -x /usr/bin/time ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q time
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 80 bytes a line with CR LF; two halves of 6,710,887 lines make just over 2^30 bytes.
comment='; a comment line that the loader passes over, padded out to eighty characters.'
half=6710887
records1=$'P400MAINPROGA2\r\nP104A9008DC5\r\nP200011234B8\r\n'
records2=$'P401SECONDPRA0\r\nP104EA60EAC7\r\nP9\r\n'
comments() { (set +o pipefail; yes "$comment"$'\r' | head -n "$half"); }  # yes ends by SIGPIPE
{
  comments
  printf '%s' "$records1"
  comments
  printf '%s' "$records2"
} >"$work/big.obj"
printf '%s%s' "$records1" "$records2" >"$work/small.obj"
size=$(stat -c %s "$work/big.obj")

(cd "$work" && /usr/bin/time -v -o small-time.txt "$loader" small.obj >small.out)
(cd "$work" && /usr/bin/time -v -o time.txt "$loader" big.obj >big.out)

# The comment lines must change nothing but the name in the final report.
cmp "$work/small.bin" "$work/big.bin"
cmp "$work/small.proc" "$work/big.proc"
expected=$(printf 'A9 12 34 EA 60 EA 00')
actual=$(od -An -tx1 "$work/big.bin" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' | tr a-f A-F)
[ "$actual" = "$expected" ] || { echo "unexpected image: $actual" >&2; exit 1; }
grep -q 'created for big.obj at \$2FA3' "$work/big.out" || { echo "no final report" >&2; exit 1; }

wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
echo "object file: $size bytes"
echo "wall time:   $wall"
echo "peak RSS:    $rss KiB"
echo "peak RSS of the same records without the comment lines: $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/small-time.txt") KiB"
echo "date:        $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "cores:       $(nproc)"
