#!/usr/bin/env bash
# Runs the README's first command, exactly as it stands there, on a fresh
# copy of the tracked files: it must print the example's load report from a
# statically linked program, build nothing else, and run no more compilers
# at once than the machine has cores (sampled as it runs); the build then
# installs where the README says, without the files the command wrote into
# the examples. Prints the command's wall time and its most compilers at once.
#
#   scripts/check-first-command.sh     (under taskset -c 0,1 for two cores)
set -euo pipefail
cd "$(dirname "$0")/.."

# The first sh block under "## Build and run".
command=$(awk '/^## Build and run/ { section = 1 } section && /^```sh/ { block = 1; next }
               block && /^```/ { exit } block' README.md)
[ -n "$command" ] || { echo "no command under '## Build and run' in README.md" >&2; exit 1; }

tree=$(pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z | xargs -0 cp --parents -t "$scratch"
else
  tar -c --exclude='./build*' --exclude='./examples/*.bin' --exclude='./examples/*.proc' . | tar -x -C "$scratch"
fi
cd "$scratch"

# The compilers of this run carry this variable; no other build on the
# machine is counted. GCC compiles in cc1plus, Clang in a "clang -cc1".
probe="first-command-$$"
compilers() {
  local count=0 process comm arguments
  for process in /proc/[0-9]*; do
    read -r comm 2>/dev/null <"$process/comm" || continue
    case $comm in
      cc1plus) ;;
      clang*) mapfile -d '' arguments 2>/dev/null <"$process/cmdline" || continue
              [ "${arguments[1]:-}" = -cc1 ] || continue ;;
      *) continue ;;
    esac
    grep -qzx "HALVORN_FIRST_COMMAND=$probe" "$process/environ" 2>/dev/null && count=$((count + 1))
  done
  echo "$count"
}

started=$(date +%s%N)
HALVORN_FIRST_COMMAND=$probe bash -euo pipefail -c "$command" >log 2>&1 &
run=$!
most=0
while kill -0 "$run" 2>/dev/null; do
  now=$(compilers)
  [ "$now" -le "$most" ] || most=$now
  sleep 0.2
done
wait "$run" || { cat log; echo "the README's first command failed" >&2; exit 1; }
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$most" -le "$(nproc)" ] ||
  { echo "the README's first command ran $most compilers at once on $(nproc) cores" >&2; exit 1; }

# The example's documented output, for the name as the README passes it.
sed 's|for prog\.obj at|for examples/prog.obj at|' examples/prog.expected-stdout >expected
tail -c "$(wc -c <expected)" log | cmp -s - expected ||
  { cat log; echo "the README's first command did not end with the example's load report" >&2; exit 1; }
if [ "$(uname -s)" = Linux ]; then
  file -L build/halvornbinloader | grep -q 'statically linked' ||
    { file -L build/halvornbinloader; echo "the README's first command built a dynamically linked program" >&2; exit 1; }
fi
[ ! -e build/tests ] || { echo "the README's first command built the tests" >&2; exit 1; }
[ -f examples/prog.bin ] && [ -f examples/prog.proc ] ||
  { echo "the README's first command wrote no examples/prog.bin and examples/prog.proc" >&2; exit 1; }

# The README's install from source, to another place.
cmake --install build --prefix "$scratch/prefix" >/dev/null
for file in bin/halvornbinloader share/man/man1/halvornbinloader.1.gz bin/halvornobjcheck \
            share/man/man1/halvornobjcheck.1.gz share/doc/halvornbinloader/README.md \
            share/doc/halvornbinloader/object-format.md share/doc/halvornbinloader/examples/prog.obj; do
  [ -f "$scratch/prefix/$file" ] || { echo "cmake --install put no $file under the prefix" >&2; exit 1; }
done
examples=$(python3 "$tree/scripts/check-package-examples.py" "$scratch/prefix/share/doc/halvornbinloader/examples") ||
  { echo "$examples"; echo "cmake --install, after the README's first command, installed other examples than the tree's" >&2
    exit 1; }
printf "README's first command: %d.%03d s wall time on %s cores, at most %d compilers at once\n" \
  $((elapsed / 1000)) $((elapsed % 1000)) "$(nproc)" "$most"
