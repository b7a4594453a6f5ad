#!/usr/bin/env python3
"""Prints an example of the README's "## Library" section, so that CI runs
it as it stands.

  readme-example.py python|cpp [--program | --expected]

Prints the section's ```python or ```cpp block as it is; with --program, a
program that runs it: for C++ its #include lines, <cstdio> for printf (as
the README says), and the other lines as the body of main(). --expected
prints what the example prints, as the comment that ends its last line
says. Needs only Python's standard library.
"""

import os
import re
import sys

TREE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMENT = {"python": "#", "cpp": "//"}


def block(language):
    with open(os.path.join(TREE, "README.md"), encoding="utf-8") as file:
        readme = file.read()
    section = re.search(r"^## Library\n(.*?)(?=^## |\Z)", readme, re.M | re.S)
    if not section:
        sys.exit("README.md: no section '## Library'")
    code = re.search(r"^```%s\n(.*?)^```" % re.escape(language), section.group(1), re.M | re.S)
    if not code:
        sys.exit("README.md, '## Library': no ```%s block" % language)
    return code.group(1)


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[1] not in COMMENT or sys.argv[2:] not in ([], ["--program"], ["--expected"]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    language = sys.argv[1]
    code = block(language)
    if sys.argv[2:] == ["--expected"]:
        last = code.rstrip("\n").split("\n")[-1]
        marker = "  %s " % COMMENT[language]
        if marker not in last:
            sys.exit("README.md, '## Library': the %s example's last line has no comment saying what it prints"
                     % language)
        print(last.rsplit(marker, 1)[1].strip())
    elif sys.argv[2:] == ["--program"] and language == "cpp":
        lines = code.rstrip("\n").split("\n")
        includes = [line for line in lines if line.startswith("#include")]
        body = [line for line in lines if not line.startswith("#include")]
        print("\n".join(includes + ["#include <cstdio>", "int main() {"] + ["  " + line for line in body] + ["}"]))
    else:
        sys.stdout.write(code)
    return 0


if __name__ == "__main__":
    sys.exit(main())
