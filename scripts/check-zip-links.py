#!/usr/bin/env python3
"""Every link in the Windows zip's documents resolves inside the zip.

  check-zip-links.py ZIP

In a Markdown document a link is a [text](target) or a [label]: target
line; its target is a file of the zip, relative to the document, and a
#fragment is one of the target's headings as GitHub makes them anchors. In
a text document a link is a name it sends the reader to: one ending in .txt,
.md or .exe (with a folder part, if it has one), and one in examples\\ or
examples/; each is a file or folder of the zip, relative to its top.
Needs only Python's standard library.
"""

import posixpath
import re
import sys
import zipfile

MARKDOWN_LINK = re.compile(r"\]\(([^)\s]+)\)|^\s*\[[^\]]+\]:\s*(\S+)", re.M)
TEXT_NAME = re.compile(r"(?<![\w.\\/-])([\w.\\/-]*[\w-]\.(?:txt|md|exe))\b")
EXAMPLES_NAME = re.compile(r"(?<![\w.-])examples[\\/]([\w.-]*)")


def anchor(heading):
    """The anchor GitHub gives a heading: lower case, punctuation but
    hyphens dropped, each blank a hyphen."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(markdown):
    return {anchor(line.lstrip("#")) for line in markdown.splitlines() if re.match(r"#{1,6} ", line)}


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with zipfile.ZipFile(sys.argv[1]) as archive:
        names = archive.namelist()
        top = names[0].split("/")[0] + "/"
        files = {name[len(top):]: name for name in names if name.startswith(top) and not name.endswith("/")}
        folders = {posixpath.dirname(name) + "/" for name in files}
        texts = {name: archive.read(full).decode("utf-8") for name, full in files.items()
                 if name.endswith((".md", ".txt"))}
    broken = []
    checked = 0
    for document, text in sorted(texts.items()):
        if document.endswith(".md"):
            for match in MARKDOWN_LINK.finditer(text):
                target = match.group(1) or match.group(2)
                checked += 1
                path, _, fragment = target.partition("#")
                resolved = posixpath.normpath(posixpath.join(posixpath.dirname(document), path)) if path else document
                if resolved not in files:
                    broken.append("%s: %s: no such file in the zip" % (document, target))
                elif fragment and resolved in texts and fragment not in anchors(texts[resolved]):
                    broken.append("%s: %s: no such heading in %s" % (document, target, resolved))
            continue
        for match in TEXT_NAME.finditer(text):
            checked += 1
            name = match.group(1).replace("\\", "/")
            if name not in files:
                broken.append("%s: %s: no such file in the zip" % (document, match.group(1)))
        for match in EXAMPLES_NAME.finditer(text):
            checked += 1
            name = "examples/" + match.group(1)
            if name not in files and name not in folders:
                broken.append("%s: %s: no such file in the zip" % (document, match.group(0)))
    for line in broken:
        print(line)
    if broken:
        return 1
    print("%d links in %d documents of the zip resolve inside it" % (checked, len(texts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
