#!/usr/bin/env bash
# The language server's cost of one change: the time from a full-text
# didChange of the full-image object file (full.obj of make_inputs.c, about
# 130 KB) arriving at the server to its diagnostics written, as a ratio to
# one run of the loader program on the same file, both measured in the same
# run. Target: at most 1.5.
#
#   bench/lsp-change.sh [BUILD_DIR]          (default: build, the release preset)
#
# A session of CHANGES full-text changes and one with none are timed by
# hyperfine; their difference over CHANGES is the time of one change (its
# reading, parsing, check and publishing), free of the process's start and
# of the open. Environment: BENCH_DIR (work directory, default
# build-bench-lsp), BENCH_ROUNDS (hyperfine runs, default 20), CHANGES
# (default 50). Needs hyperfine, python3 and a C compiler.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
loader=$build/halvornbinloader
checker=$build/halvornobjcheck
work=${BENCH_DIR:-$root/build-bench-lsp}
rounds=${BENCH_ROUNDS:-20}
changes=${CHANGES:-50}
for tool in hyperfine python3 cc; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[ -x "$loader" ] && [ -x "$checker" ] || { echo "build the programs first (cmake --workflow --preset test)" >&2; exit 1; }

mkdir -p "$work"
cd "$work"
cc -O2 -o make_inputs "$root/bench/make_inputs.c"
./make_inputs . >/dev/null

# session.N: initialize, the open of full.obj, N full-text changes (every one
# a new version of the same text), shutdown and exit.
python3 - "$changes" <<'PY'
import json, sys
changes = int(sys.argv[1])
text = open("full.obj", "rb").read().decode("latin-1")
def framed(message):
    body = json.dumps(message, ensure_ascii=False).encode("utf-8")
    return b"Content-Length: %d\r\n\r\n" % len(body) + body
uri = "file:///full.obj"
# At load address 0, as the loader is run below.
start = framed({"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {"capabilities": {},
    "initializationOptions": {"halvorn": {"loadAddress": 0}}}})
start += framed({"jsonrpc": "2.0", "method": "initialized", "params": {}})
start += framed({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
    "uri": uri, "languageId": "halvorn-object", "version": 1, "text": text}}})
end = framed({"jsonrpc": "2.0", "id": 1, "method": "shutdown"}) + framed({"jsonrpc": "2.0", "method": "exit"})
for count in (0, changes):
    with open("session.%d" % count, "wb") as out:
        out.write(start)
        for version in range(count):
            out.write(framed({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
                "textDocument": {"uri": uri, "version": version + 2}, "contentChanges": [{"text": text}]}}))
        out.write(end)
PY

# Every run is checked before anything is timed: the loader loads the file,
# the server answers with one publish per open and change, all empty.
"$loader" full.obj 0 >/dev/null || { echo "the loader refuses full.obj" >&2; exit 1; }
"$checker" --lsp <"session.$changes" >session.out || { echo "the server's exit status is not 0" >&2; exit 1; }
published=$(grep -c '"method":"textDocument/publishDiagnostics"' session.out || true)
empty=$( (grep -o '"diagnostics":\[\]' session.out || true) | wc -l)
[ "$published" = $((changes + 1)) ] && [ "$empty" = "$published" ] ||
  { echo "expected $((changes + 1)) empty publishes, got $published ($empty empty)" >&2; exit 1; }

# Through the shell, for the redirections: hyperfine takes the shell's own
# start-up out of every command's time.
hyperfine --style none --warmup 3 --runs "$rounds" --export-csv lsp-change.csv \
  "$checker --lsp <session.$changes >/dev/null" \
  "$checker --lsp <session.0 >/dev/null" \
  "$loader full.obj 0 >/dev/null" >lsp-change.log 2>&1 || { cat lsp-change.log >&2; exit 1; }
# Rows: 1 the session of changes, 2 the one without, 3 the loader.
awk -F, -v n="$changes" '
  NR == 2 { many = $4 } NR == 3 { none = $4 } NR == 4 { loader = $4 }
  END {
    change = (many - none) / n
    printf "one full-text change of full.obj, arrival to diagnostics written: %.3f ms (medians of sessions of %s changes and of none)\n", change * 1000, n
    printf "one run of the loader on full.obj:                               %.3f ms\n", loader * 1000
    printf "change / loader: %.2f (target: at most 1.5)\n", change / loader
  }' lsp-change.csv
