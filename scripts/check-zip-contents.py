#!/usr/bin/env python3
"""The Windows zip holds the programs and their documents, and nothing else:
no developer file (the library, its header, CMake and pkg-config files are
for the Debian package libhalvorn-dev).

  check-zip-contents.py ZIP

Beside the examples folder, which check-package-examples.py holds to the
tree, the zip's top folder may hold only programs (*.exe) and text
documents (*.txt, *.md, LICENSE), and every document ends each of its lines
in CR LF, the last one too: no LF alone, no CR alone. Needs only Python's
standard library.
"""

import re
import sys
import zipfile

DOCUMENT = re.compile(r"[^/]+\.(?:txt|md)|LICENSE")
PROGRAM = re.compile(r"[^/]+\.exe")


def line_end_fault(text):
    """Why `text` is not CR LF throughout, or None."""
    if not text:
        return "empty"
    lone_lf = re.search(rb"(?<!\r)\n", text)
    if lone_lf:
        return "line %d ends in LF alone" % (text.count(b"\n", 0, lone_lf.start()) + 1)
    lone_cr = re.search(rb"\r(?!\n)", text)
    if lone_cr:
        return "line %d ends in CR alone" % (text.count(b"\n", 0, lone_cr.start()) + 1)
    if not text.endswith(b"\r\n"):
        return "its last line has no CR LF"
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = []
    documents = programs = 0
    with zipfile.ZipFile(sys.argv[1]) as archive:
        names = archive.namelist()
        top = names[0].split("/")[0] + "/"
        for full in names:
            if not full.startswith(top):
                faults.append("%s: outside the zip's folder %s" % (full, top))
                continue
            name = full[len(top):]
            if name.endswith("/") or name == "" or name.startswith("examples/"):
                continue
            if PROGRAM.fullmatch(name):
                programs += 1
            elif DOCUMENT.fullmatch(name):
                documents += 1
                fault = line_end_fault(archive.read(full))
                if fault:
                    faults.append("%s: not CR LF throughout: %s" % (name, fault))
            else:
                faults.append("%s: neither a program nor a document (a developer file?)" % name)
    for line in faults:
        print(line)
    if faults:
        return 1
    print("the zip holds %d programs and %d documents, each CR LF throughout, beside its examples"
          % (programs, documents))
    return 0


if __name__ == "__main__":
    sys.exit(main())
