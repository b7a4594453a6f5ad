#!/usr/bin/env bash
# Cross-builds the loader and its tests for 64-bit ARM and for big-endian
# s390x with Debian's cross compilers and runs the whole suite of each under
# qemu-user: the processors where the portable scalar paths are the ones
# compiled.
set -euo pipefail
cd "$(dirname "$0")/.."

for arch in aarch64 s390x; do
  started=$SECONDS
  cmake --workflow --preset "$arch"
  echo "$arch build and suite under qemu-user: $((SECONDS - started)) s"
done
