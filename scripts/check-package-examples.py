#!/usr/bin/env python3
"""A package's examples are the source tree's, exactly: every file that the
tree tracks in the folder, byte for byte, and nothing else.

  check-package-examples.py PACKAGED [FOLDER]

PACKAGED is the examples folder of an installed or unpacked package, or a
zip, whose examples are then its top folder's examples/. FOLDER is the
tree's folder they come from (default examples; its subfolders are not
its examples). The tree's files are those git tracks there; outside a git
checkout, those present less the loader's outputs (*.bin, *.proc). A file
that a run writes into the tree (the README's first command leaves
examples/prog.bin and examples/prog.proc) is named as one that the package
must not hold. Needs only Python's standard library.
"""

import fnmatch
import os
import subprocess
import sys
import zipfile

TREE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOADER_OUTPUTS = ("*.bin", "*.proc")


def tree_examples(folder):
    """The files the tree holds directly in `folder`: their names and bytes."""
    try:
        tracked = subprocess.run(["git", "-C", TREE, "ls-files", "-z", "--", folder], check=True,
                                 capture_output=True).stdout.decode().split("\0")
        names = [path[len(folder) + 1:] for path in tracked if path]
    except (OSError, subprocess.CalledProcessError):
        names = [name for name in os.listdir(os.path.join(TREE, folder))
                 if not any(fnmatch.fnmatch(name, pattern) for pattern in LOADER_OUTPUTS)]
    names = [name for name in names if "/" not in name and os.path.isfile(os.path.join(TREE, folder, name))]
    if not names:
        sys.exit("no files in the tree's %s" % folder)
    return {name: open(os.path.join(TREE, folder, name), "rb").read() for name in names}


def packaged_examples(packaged):
    """The files of the package's examples, by their path inside that folder."""
    if zipfile.is_zipfile(packaged):
        with zipfile.ZipFile(packaged) as archive:
            top = archive.namelist()[0].split("/")[0]
            prefix = top + "/examples/"
            return {name[len(prefix):]: archive.read(name) for name in archive.namelist()
                    if name.startswith(prefix) and not name.endswith("/")}
    files = {}
    for folder, _, names in os.walk(packaged):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, packaged).replace(os.sep, "/")] = open(path, "rb").read()
    return files


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    packaged, folder = sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else "examples"
    expected = tree_examples(folder)
    found = packaged_examples(packaged)
    faults = []
    for name in sorted(found.keys() - expected.keys()):
        if any(fnmatch.fnmatch(name, pattern) for pattern in LOADER_OUTPUTS):
            faults.append("%s: a loader's output, written by a run into the tree, is packaged" % name)
        else:
            faults.append("%s: no file of the tree's %s" % (name, folder))
    for name in sorted(expected.keys() - found.keys()):
        faults.append("%s: missing from the package" % name)
    for name in sorted(expected.keys() & found.keys()):
        if found[name] != expected[name]:
            faults.append("%s: differs from the tree's %s/%s" % (name, folder, name))
    for line in faults:
        print("%s: %s" % (packaged, line))
    if faults:
        return 1
    print("%s: the %d files of the tree's %s, byte for byte" % (packaged, len(expected), folder))
    return 0


if __name__ == "__main__":
    sys.exit(main())
