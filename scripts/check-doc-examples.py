#!/usr/bin/env python3
"""Runs the ```python blocks of docs/library-python.md as they stand, from
the source tree, with the Python given: each must pass mypy --strict and
print what the comments of its print() lines say. The block of the complete
program must be examples/library/print_image.py, byte for byte.

  check-doc-examples.py PYTHON
"""

import os
import re
import subprocess
import sys
import tempfile

TREE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(TREE, "docs", "library-python.md")
PROGRAM = os.path.join(TREE, "examples", "library", "print_image.py")


def main(python):
    with open(PAGE, encoding="utf-8") as file:
        blocks = re.findall(r"^```python\n(.*?)^```", file.read(), re.M | re.S)
    with open(PROGRAM, encoding="utf-8") as file:
        program = file.read()
    if program not in blocks:
        sys.exit(f"{PAGE}: no block holds {PROGRAM} as it stands")
    examples = [block for block in blocks if block != program]
    if not examples:
        sys.exit(f"{PAGE}: no example")
    with tempfile.TemporaryDirectory() as scratch:
        for number, block in enumerate(examples):
            path = os.path.join(scratch, f"example_{number}.py")
            with open(path, "w", encoding="utf-8") as file:
                file.write(block)
            subprocess.run([python, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir=/dev/null", path],
                           check=True, stdout=subprocess.DEVNULL)
            expected = "".join(comment + "\n" for comment in re.findall(r"^\s*print\(.*\)  # (.*)$", block, re.M))
            printed = subprocess.run([python, path], cwd=TREE, check=True, capture_output=True, text=True).stdout
            if printed != expected:
                sys.exit(f"{PAGE}, example {number + 1}: printed\n{printed}instead of\n{expected}")
    print(f"{PAGE}: {len(examples)} examples as they stand, and the complete program")


if __name__ == "__main__":
    main(sys.argv[1])
