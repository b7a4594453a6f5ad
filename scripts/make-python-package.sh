#!/usr/bin/env bash
# Makes python3-halvorn, the Python module for Debian's own Python 3, in a
# build tree of its own: the module alone is built (the library's objects
# in it), warnings as errors, and packed with cpack into BUILD/packages/.
#
# Usage: scripts/make-python-package.sh [BUILD]   (default: build-python-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-python-deb}
jobs=${HALVORN_BUILD_JOBS:-4}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHALVORN_WARNINGS_AS_ERRORS=ON -DHALVORN_STATIC=OFF \
  -DBUILD_TESTING=OFF -DHALVORN_PYTHON=ON -DPython_EXECUTABLE=/usr/bin/python3 \
  -DHALVORN_PACKAGE_COMPONENTS=python -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" --target halvorn_python halvorn_changelog -j "$jobs" >/dev/null
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/packages/python3-halvorn_*.deb
