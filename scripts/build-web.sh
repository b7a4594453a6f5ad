#!/usr/bin/env bash
# The page in the browser built with Debian's emscripten into WEB_BUILD_DIR
# (default build-web): the check compiled to WebAssembly, warnings as
# errors, and the page's folder WEB_BUILD_DIR/page, which opens from the
# disk as it is.
#
#   scripts/build-web.sh [WEB_BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-$root/build-web}
command -v emcmake >/dev/null || { echo "emcmake is needed (apt-get install emscripten)" >&2; exit 1; }
# Debian's em++ runs its JavaScript tools under the system's node, which
# finds Debian's acorn only on NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release -DHALVORN_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$web" -j4
