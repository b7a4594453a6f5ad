#!/usr/bin/env bash
# Runs the Python module's tests (tests/python/) once more on the module and
# the library built with AddressSanitizer and UndefinedBehaviorSanitizer
# (Clang, the sanitize preset's flags), the sanitizer's runtime preloaded
# into Debian's python3. Every Python object then comes from malloc
# (PYTHONMALLOC=malloc), so that an item read after the iterator freed it,
# or a byte read past a buffer, is reported where it happens rather than
# read quietly from memory the interpreter keeps (a tuple that a free list
# keeps is no use after free to it: tests/python/ gives a tuple subclass
# too). Leaks are not looked for: the interpreter holds much of its memory
# to the end. pytest captures only Python's own output (--capture=sys), so
# that a report written to standard error outlives the process it ends.
# The build tree is $1 (default build-python-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)
build=${1:-build-python-sanitize}
runtime=$(clang++ -print-file-name="libclang_rt.asan-$(uname -m).so")
[ -f "$runtime" ] || { echo "no AddressSanitizer runtime for clang++: $runtime"; exit 1; }

# The package as it is installed: python/halvorn/ beside the built module.
package="$source/$build/package"
rm -rf "$package"
mkdir -p "$package"
cp -r python/halvorn "$package/"
cmake -S . -B "$build/cmake" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DHALVORN_SANITIZE=ON -DHALVORN_WARNINGS_AS_ERRORS=ON -DHALVORN_PYTHON=ON -DBUILD_TESTING=OFF \
  -DHALVORN_STATIC=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DPython_EXECUTABLE=/usr/bin/python3 \
  -DHALVORN_PYTHON_OUTPUT_DIR="$package/halvorn" >/dev/null
cmake --build "$build/cmake" --target halvorn_python -j "${HALVORN_BUILD_JOBS:-$(nproc)}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
(cd "$scratch" && PYTHONPATH="$package" PYTHONMALLOC=malloc ASAN_OPTIONS=detect_leaks=0 LD_PRELOAD="$runtime" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider --capture=sys "$source/tests/python") || status=$?
if [ "$status" -ne 0 ]; then
  [ "$status" -eq 5 ] && echo "pytest found no tests"
  echo "Python module tests under the sanitizers: pytest exit status $status"
  exit 1
fi
echo "Python module tests passed under AddressSanitizer and UndefinedBehaviorSanitizer"
