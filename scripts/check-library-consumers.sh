#!/usr/bin/env bash
# Builds the library's consumer program (examples/library/) outside the tree
# against an installed libhalvorn-dev, once through find_package(halvorn) and
# once through pkg-config, and runs both on examples/prog.obj: each must
# print the image the loader program writes. Then the README's C++ example.
#
# Usage: scripts/check-library-consumers.sh ROOT
#   ROOT: where the package is unpacked (dpkg -x), or a prefix's parent
#   holding usr/ (cmake --install --prefix ROOT/usr)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expected="image: $(tr -s ' \n' '  ' <examples/prog.expected-bin | sed 's/ *$//')"
check() {
  local program=$1 how=$2 output
  output=$("$program" examples/prog.obj) || { echo "$how: the consumer program failed:"; echo "$output"; exit 1; }
  [ "$(head -n 1 <<<"$output")" = "$expected" ] || { echo "$how: printed"; echo "$output"; echo "expected $expected"; exit 1; }
  grep -q '^written again: .* loads at \$1000, 0 diagnostics, the same image and entries$' <<<"$output" ||
    { echo "$how:"; echo "$output"; exit 1; }
  echo "$how: $(head -n 1 <<<"$output")"
}

# The project as a user writes it, copied out of the tree.
cp -r examples/library "$scratch/project"
cmake -S "$scratch/project" -B "$scratch/cmake-build" -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/cmake-build" >/dev/null
check "$scratch/cmake-build/print-image" "find_package(halvorn)"

pcdir=$(dirname "$(find "$root/usr" -name halvorn.pc | head -n 1)")
export PKG_CONFIG_PATH="$pcdir"
flags=$(pkg-config --cflags --libs halvorn)
# shellcheck disable=SC2086 # the flags are words
c++ -std=c++20 -O2 "$scratch/project/print_image.cpp" $flags -o "$scratch/print-image-pc"
check "$scratch/print-image-pc" "pkg-config"

# The archive linked into a shared library, as a plug-in or a language's
# module links it: its objects must be position-independent.
cat >"$scratch/plugin.cpp" <<'CPP'
#include <halvorn/halvorn.h>
extern "C" int pluginLoads(const char* path) { return halvorn::loadFile(path).loads ? 1 : 0; }
CPP
# shellcheck disable=SC2086 # the flags are words
c++ -std=c++20 -O2 -shared -fPIC "$scratch/plugin.cpp" $flags -o "$scratch/libplugin.so"
echo "a shared library links the archive"

# The README's C++ example as it stands, in a main() of its own, built the
# same way: it must print what its comment says.
scripts/readme-example.py cpp --program >"$scratch/readme-example.cpp"
# shellcheck disable=SC2086 # the flags are words
c++ -std=c++20 -O2 -Wall -Wextra -Werror "$scratch/readme-example.cpp" $flags -o "$scratch/readme-example"
printed=$("$scratch/readme-example")
[ "$printed" = "$(scripts/readme-example.py cpp --expected)" ] ||
  { echo "the README's C++ example printed: $printed"; exit 1; }
echo "the README's C++ example: $printed"
