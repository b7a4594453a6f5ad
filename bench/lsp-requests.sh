#!/usr/bin/env bash
# The language server's requests on a large document: on a document of
# procedure entry records and one of code records with wrong checksums (each
# SIZE MiB, default 50), the time and peak memory of a symbol request and of
# the fix of every checksum, and how long exit and the end of the input take
# to be heard while they run (and while the document's open is checked).
# Targets: a request at most 1 s per 10 MiB of document; the process's peak
# memory at most 10 times the document; exit and the end of the input heard
# within 1 s.
#
#   bench/lsp-requests.sh [BUILD_DIR]        (default: build, the release preset)
#
# Each measure is its own session of the server, driven through pipes by
# python3: initialize, the document's open, its diagnostics awaited, then the
# request. A request's time runs from its last byte written to its answer's
# last byte read; its memory is the process's peak resident size (VmHWM)
# once it is answered, the open's included. For exit (or the input's close),
# the request is followed at once by exit without shutdown (or by the close)
# with the input held open, and the time runs from that last byte written to
# the process's end. Environment: SIZE (MiB, default 50), BENCH_DIR (work
# directory, default build-bench-lsp). Needs python3 and Linux's /proc.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
checker=$build/halvornobjcheck
work=${BENCH_DIR:-$root/build-bench-lsp}
size=${SIZE:-50}
command -v python3 >/dev/null || { echo "missing: python3" >&2; exit 1; }
[ -x "$checker" ] || { echo "build the programs first (cmake --workflow --preset test)" >&2; exit 1; }
mkdir -p "$work"

python3 - "$checker" "$work" "$size" <<'PY'
import json, os, subprocess, sys, threading, time

checker, work, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
MIB = 1 << 20

def document(name, line):
    path = os.path.join(work, name)
    count = size * MIB // len(line)
    with open(path, "wb") as out:
        out.write(line * count + b"P9\r\n")
    return path

documents = [
    ("procedure entries", document("entries.obj", b"P400MAINPROGA2\r\n")),
    ("wrong checksums", document("checksums.obj", b"P104A9008DC6\r\n")),
]
URI = "file:///document.obj"
ON = {"textDocument": {"uri": URI}}
REQUESTS = {
    "symbols": ("textDocument/documentSymbol", ON),
    "fix-all": ("textDocument/codeAction", dict(ON, range={"start": {"line": 0, "character": 0},
                "end": {"line": 0, "character": 0}}, context={"diagnostics": [], "only": ["source.fixAll"]})),
}

def framed(message):
    body = json.dumps(message, ensure_ascii=False).encode("utf-8")
    return b"Content-Length: %d\r\n\r\n" % len(body) + body

class Server:
    """The server through pipes, its messages read as they come."""
    def __init__(self, parse=True):
        self.parse = parse
        self.process = subprocess.Popen([checker, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.arrived = {}
        self.event = threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        out = self.process.stdout
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                byte = out.read(1)
                if not byte:
                    return
                header += byte
            length = int(header.split(b":")[1])
            body = out.read(length)
            arrived = time.monotonic()
            # Known by how it begins, as the server writes it: the answers of a
            # server without caps run to gigabytes, and a session that times
            # the end parses nothing while the end is awaited.
            key = 1
            for prefix, known in ((b'{"jsonrpc":"2.0","id":0,', 0), (b'{"jsonrpc":"2.0","id":2,', 2),
                                  (b'{"jsonrpc":"2.0","method":"textDocument/publishDiagnostics"',
                                   "textDocument/publishDiagnostics")):
                if body.startswith(prefix):
                    key = known
            message = json.loads(body) if self.parse and length < 64 * MIB else None
            with self.event:
                self.arrived[key] = (arrived, message)
                self.event.notify_all()

    def send(self, *messages):
        self.process.stdin.write(b"".join(framed(m) for m in messages))
        self.process.stdin.flush()
        return time.monotonic()

    def wait(self, key):
        with self.event:
            while key not in self.arrived:
                if not self.event.wait(timeout=300):
                    sys.exit("no %s within 300 s" % key)
            return self.arrived.pop(key)

    def peak(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
        return 0

    def opened(self, path, wait=True):
        text = open(path, "rb").read().decode("latin-1")
        self.send({"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {"capabilities": {}}},
                  {"jsonrpc": "2.0", "method": "initialized", "params": {}})
        self.wait(0)
        sent = self.send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
            "uri": URI, "languageId": "halvorn-object", "version": 1, "text": text}}})
        if wait:
            self.wait("textDocument/publishDiagnostics")
        return sent

    def ended(self, since):
        self.process.wait(timeout=300)
        return time.monotonic() - since

def measure(path, request):
    method, params = REQUESTS[request]
    server = Server()
    server.opened(path)
    sent = server.send({"jsonrpc": "2.0", "id": 1, "method": method, "params": params})
    arrived, answer = server.wait(1)
    peak = server.peak()
    listed = answer["result"] if answer is not None else None
    server.send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"}, {"jsonrpc": "2.0", "method": "exit"})
    server.ended(time.monotonic())
    return arrived - sent, peak, listed

def heard(path, request, end):
    server = Server(parse=False)
    if request is None:
        server.opened(path, wait=False)
    else:
        method, params = REQUESTS[request]
        server.opened(path)
        server.send({"jsonrpc": "2.0", "id": 1, "method": method, "params": params})
    if end == "exit":
        since = server.send({"jsonrpc": "2.0", "method": "exit"})
    else:
        since = time.monotonic()
        server.process.stdin.close()
    taken = server.ended(since)
    if end == "exit":
        server.process.stdin.close()
    return taken

print("document: %d MiB; targets: a request at most %.1f s, peak memory at most %d MiB, the end heard within 1 s"
      % (size, size / 10, 10 * size))
met = True
for label, path in documents:
    document_bytes = os.path.getsize(path)
    for request in REQUESTS:
        seconds, peak, listed = measure(path, request)
        items = len(listed) if listed is not None else -1
        edits = -1
        if request == "fix-all" and listed is not None:
            edits = len(listed[0]["edit"]["changes"][URI]) if listed else 0
        exit_heard = heard(path, request, "exit")
        close_heard = heard(path, request, "close")
        print("%-17s %-8s %7.3f s  peak %6.0f MiB (%4.1f x the document)  %s items%s  exit heard %.3f s, "
              "the input's end %.3f s" % (label, request, seconds, peak / MIB, peak / document_bytes,
              "%5d" % items if items >= 0 else "  ...", " (%s edits)" % (edits if edits >= 0 else "...")
              if request == "fix-all" else "", exit_heard, close_heard))
        met = met and seconds <= size / 10 and peak <= 10 * document_bytes and max(exit_heard, close_heard) <= 1
    during_open = heard(path, None, "exit")
    print("%-17s exit sent right after the open: heard %.3f s" % (label, during_open))
    met = met and during_open <= 1
print("targets met" if met else "targets NOT met")
PY
