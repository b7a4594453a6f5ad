#!/usr/bin/env bash
# The language server's hover against its check: on a document of LINES
# lines (default 20000: code records, fix-ups and procedure entries, loaded
# at address 0, ending with the end record), the time of a hover on its last
# line and on the code record before it, each as a ratio to the time of one
# check of the same document (a full-text change answered by its
# diagnostics), both measured in the same session. Target: a hover at most a
# tenth of a check, since it reads what the check kept and checks nothing.
#
#   bench/lsp-hover.sh [BUILD_DIR]           (default: build, the release preset)
#
# One session of the server, driven through pipes by python3: initialize,
# the open, then ROUNDS rounds (default 200) of one change and one hover on
# each line, in turn, so that both meet the same machine (a hover on the
# first line, not timed, between them: it waits for the server to free the
# change's message, which it does once the diagnostics are written). A time runs from a
# message's last byte written to its answer's last byte read; each figure is
# the median over the rounds. Environment: LINES, ROUNDS. Needs python3.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
checker=$build/halvornobjcheck
lines=${LINES:-20000}
rounds=${ROUNDS:-200}
command -v python3 >/dev/null || { echo "missing: python3" >&2; exit 1; }
[ -x "$checker" ] || { echo "build the programs first (cmake --workflow --preset test)" >&2; exit 1; }

python3 - "$checker" "$lines" "$rounds" <<'PY'
import json, statistics, subprocess, sys, time

checker, line_count, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def checksum(values):
    return "%02X" % (255 - sum(values) % 256)

def code(data):
    fields = [len(data) + 1] + data
    return "P1" + "".join("%02X" % v for v in fields) + checksum(fields)

def fixup(location, value):
    fields = [location >> 8, location & 255, value >> 8, value & 255]
    return "P2" + "".join("%02X" % v for v in fields) + checksum(fields)

def entry(number, name):
    padded = name.ljust(8)
    fields = [number] + [ord(c) for c in padded]
    return "P4%02X%s%s" % (number, padded, checksum(fields))

# Entry 0 first, then in every ten lines seven code records of three bytes
# and three fix-ups into the code, with a procedure entry in every 250 lines
# (or fewer: at most 90 of them); the end record last. The code comes to at
# most 42 KB at address 0, inside the store: past line 20000, fix-ups only.
spacing = max(250, line_count // 90 + 1)
records = [entry(0, "MAINPROG")]
while len(records) < line_count - 2:
    at = len(records)
    if at % spacing == spacing - 1:
        records.append(entry(1 + at // spacing, "PROC%04d" % (at // spacing)))
    elif at % 10 >= 7 or at > 20000:
        records.append(fixup(at % 30000, at & 0xFFFF))
    else:
        records.append(code([at & 255, (at >> 8) & 255, 0x8D]))
records.append(code([0xA9, 0x00, 0x8D]))
records.append("P9")
text = "".join(r + "\r\n" for r in records)
assert len(records) == line_count

def framed(message):
    body = json.dumps(message).encode("utf-8")
    return b"Content-Length: %d\r\n\r\n" % len(body) + body

server = subprocess.Popen([checker, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)

def send(message):
    server.stdin.write(framed(message))
    server.stdin.flush()
    return time.perf_counter()

def receive():
    out = server.stdout
    length = None
    while True:
        header = out.readline()
        if not header:
            sys.exit("the server ended")
        if header == b"\r\n":
            break
        if header.lower().startswith(b"content-length:"):
            length = int(header.split(b":")[1])
    body = out.read(length)
    return time.perf_counter(), json.loads(body)

def awaited(test):
    while True:
        arrived, message = receive()
        if test(message):
            return arrived, message

uri = "file:///hover.obj"
send({"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {"capabilities": {},
      "initializationOptions": {"halvorn": {"loadAddress": 0}}}})
awaited(lambda m: m.get("id") == 0)
send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
published = lambda m: m.get("method") == "textDocument/publishDiagnostics"
send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
      "uri": uri, "languageId": "halvorn-object", "version": 1, "text": text}}})
_, first = awaited(published)
faults = first["params"]["diagnostics"]
if faults:
    sys.exit("the document should load; the server says: %s" % faults[0]["message"])

last = line_count - 1  # from 0, as the protocol counts
targets = {"last line (end record)": last, "code record before it": last - 1}
checks, hovers = [], {name: [] for name in targets}
request = 1
for version in range(2, rounds + 2):
    sent = send({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
        "textDocument": {"uri": uri, "version": version}, "contentChanges": [{"text": text}]}})
    arrived, _ = awaited(published)
    checks.append(arrived - sent)
    # The server frees the change's message once its diagnostics are out:
    # a first hover, not timed, waits for that.
    request += 1
    send({"jsonrpc": "2.0", "id": request, "method": "textDocument/hover", "params": {
        "textDocument": {"uri": uri}, "position": {"line": 0, "character": 3}}})
    awaited(lambda m, r=request: m.get("id") == r)
    for name, line in targets.items():
        request += 1
        sent = send({"jsonrpc": "2.0", "id": request, "method": "textDocument/hover", "params": {
            "textDocument": {"uri": uri}, "position": {"line": line, "character": 3}}})
        arrived, answer = awaited(lambda m, r=request: m.get("id") == r)
        if not answer.get("result"):
            sys.exit("no hover on line %d" % (line + 1))
        hovers[name].append(arrived - sent)
send({"jsonrpc": "2.0", "id": 1, "method": "shutdown"})
awaited(lambda m: m.get("id") == 1)
send({"jsonrpc": "2.0", "method": "exit"})
server.wait(timeout=60)

check = statistics.median(checks)
print("document: %d lines, %d KB; %d rounds; one check (a full-text change to its diagnostics): %.3f ms"
      % (line_count, len(text) // 1000, rounds, check * 1000))
met = True
for name, times in hovers.items():
    hover = statistics.median(times)
    ratio = hover / check
    print("hover on the %-24s %.3f ms, %.3f of a check" % (name + ":", hover * 1000, ratio))
    met = met and ratio < 0.1
print("target (a hover under a tenth of a check) %s" % ("met" if met else "NOT met"))
sys.exit(0 if met else 1)
PY
