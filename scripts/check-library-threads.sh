#!/usr/bin/env bash
# The library's thread test under ThreadSanitizer: eight threads loading
# different object files at once, from memory and from disk, with results
# equal to sequential ones. Only that test and what it links are built,
# with Clang, linked dynamically as the sanitizer's runtime needs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tsan
cxx=$(command -v clang++-14 || command -v clang++)
jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DHALVORN_STATIC=OFF -DHALVORN_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target halvorn_library_thread_test -j "$jobs" >/dev/null
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$build/tests/library/halvorn_library_thread_test"
echo "ThreadSanitizer: the library's thread test is clean"
