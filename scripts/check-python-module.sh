#!/usr/bin/env bash
# Installs the Python module from the source tree into a fresh virtual
# environment, reaching no package index (Debian's setuptools, pybind11,
# pytest and hypothesis, seen through --system-site-packages), then runs its
# tests (tests/python/), mypy's stubtest and mypy --strict on the shipped
# example, the documented example program on examples/prog.obj, the
# examples of docs/library-python.md and the README's example. pytest finding no test
# (status 5) fails too.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

/usr/bin/python3 -m venv --system-site-packages "$scratch/venv"
python="$scratch/venv/bin/python"
"$python" -m pip install --quiet --no-build-isolation --no-index "$source"

# From a folder of its own, so that the installed module is the one imported.
mkdir "$scratch/run"
status=0
(cd "$scratch/run" && "$python" -m pytest -q -p no:cacheprovider "$source/tests/python") || status=$?
if [ "$status" -ne 0 ]; then
  [ "$status" -eq 5 ] && echo "pytest found no tests"
  echo "Python module tests: pytest exit status $status"
  exit 1
fi

expected="image: $(tr -s ' \n' '  ' <examples/prog.expected-bin | sed 's/ *$//')"
output=$(cd "$scratch/run" && "$python" "$source/examples/library/print_image.py" "$source/examples/prog.obj")
[ "$(head -n 1 <<<"$output")" = "$expected" ] || { echo "print_image.py printed"; echo "$output"; exit 1; }
grep -q '^written again: .* loads at \$1000, 0 diagnostics, the same image and entries$' <<<"$output" ||
  { echo "$output"; exit 1; }

# The stub is the module's (but for what pybind11 itself adds), and the
# shipped example type-checks against it as strictly as mypy can.
(cd "$scratch/run" && "$python" -m mypy.stubtest halvorn --allowlist "$source/python/stubtest-allowlist.txt")
(cd "$scratch/run" && "$python" -m mypy --strict --no-incremental --cache-dir=/dev/null \
  "$source/examples/library/print_image.py")

# The examples of docs/library-python.md, typed and run as they stand.
"$python" scripts/check-doc-examples.py "$python"

# The README's Python example as it stands, beside a copy of the example it
# loads: it must print what its comment says.
mkdir "$scratch/run/examples"
cp examples/prog.obj "$scratch/run/examples/"
printed=$(cd "$scratch/run" && "$python" -c "$("$source/scripts/readme-example.py" python)")
[ "$printed" = "$(scripts/readme-example.py python --expected)" ] ||
  { echo "the README's Python example printed: $printed"; exit 1; }
echo "Python module checked: $(head -n 1 <<<"$output"); the README's example: $printed"
