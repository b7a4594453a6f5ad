#!/usr/bin/env python3
"""The CMake versions that the README states are the ones the tree asks for.

  check-cmake-versions.py

Under "## Build and run" the README says which CMake the first command
needs: the version of CMakeLists.txt's cmake_minimum_required. Under "## Run
the tests" it says which the test workflow needs: CMakePresets.json's
cmakeMinimumRequired, which must itself be at least the CMake that reads
presets of the file's schema version. Needs only Python's standard library.
"""

import json
import os
import re
import sys

TREE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The first CMake release that reads each version of the presets schema.
PRESETS_SCHEMA_CMAKE = {1: (3, 19), 2: (3, 20), 3: (3, 21), 4: (3, 23), 5: (3, 24), 6: (3, 25), 7: (3, 27),
                        8: (3, 28), 9: (3, 30), 10: (3, 31)}
STATED = re.compile(r"needs\s+CMake\s+(\d+\.\d+(?:\.\d+)?)\s+or\s+later")


def read(name):
    with open(os.path.join(TREE, name), encoding="utf-8") as file:
        return file.read()


def version(text):
    """A version as a tuple of three numbers, a missing patch level 0."""
    numbers = tuple(int(part) for part in text.split("."))
    return numbers + (0,) * (3 - len(numbers))


def spelled(numbers):
    """As the README writes it: the patch level only when there is one."""
    return ".".join(str(part) for part in (numbers if numbers[2] else numbers[:2]))


def stated_in_section(readme, heading):
    """The versions that the README's section `heading` says it needs."""
    section = re.search(r"^%s\n(.*?)(?=^## |\Z)" % re.escape(heading), readme, re.M | re.S)
    if not section:
        return None
    return [version(found) for found in STATED.findall(re.sub(r"\s+", " ", section.group(1)))]


def main():
    faults = []
    readme = read("README.md")

    required = re.search(r"^cmake_minimum_required\(VERSION\s+(\d+\.\d+(?:\.\d+)?)", read("CMakeLists.txt"), re.M)
    if not required:
        sys.exit("CMakeLists.txt: no cmake_minimum_required(VERSION ...)")
    build = version(required.group(1))

    presets = json.loads(read("CMakePresets.json"))
    minimum = presets.get("cmakeMinimumRequired", {})
    workflow = (minimum.get("major", 0), minimum.get("minor", 0), minimum.get("patch", 0))
    schema = PRESETS_SCHEMA_CMAKE.get(presets.get("version"))
    if schema is None:
        faults.append("CMakePresets.json: schema version %s is not in this script's table" % presets.get("version"))
    elif workflow < schema + (0,):
        faults.append("CMakePresets.json: cmakeMinimumRequired %s, but presets of version %d need CMake %s"
                      % (spelled(workflow), presets["version"], spelled(schema + (0,))))

    for heading, needed, source in (("## Build and run", build, "CMakeLists.txt's cmake_minimum_required"),
                                    ("## Run the tests", workflow, "CMakePresets.json's cmakeMinimumRequired")):
        stated = stated_in_section(readme, heading)
        if stated is None:
            faults.append("README.md: no section %r" % heading)
        elif not stated:
            faults.append("README.md, %r: says nowhere that it needs CMake %s or later (%s)"
                          % (heading, spelled(needed), source))
        for found in stated or []:
            if found != needed:
                faults.append("README.md, %r: says CMake %s, but %s is %s"
                              % (heading, spelled(found), source, spelled(needed)))
    for line in faults:
        print(line)
    if faults:
        return 1
    print("README.md: CMake %s to build, %s for the test workflow, as the tree asks" % (spelled(build), spelled(workflow)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
