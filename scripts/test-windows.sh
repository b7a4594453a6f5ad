#!/usr/bin/env bash
# Cross-builds the Windows program and its tests with MinGW-w64 and runs the
# whole suite under Wine, with one Wine server kept alive for the whole run
# (a Wine process starts some fifteen times faster when one is running).
set -euo pipefail
cd "$(dirname "$0")/.."

# The build tree's own prefix, the one the toolchain file hands to Wine.
export WINEPREFIX="$PWD/build-windows/wine-prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or browser engine is needed: a new prefix then never asks for them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k && wineserver -w || true' EXIT
# Wine's background services start with the first program of a server and
# keep its output open; started here, they hold no pipe that ctest waits on.
wine cmd /c exit </dev/null >/dev/null 2>&1

cmake --workflow --preset windows
# The console code-page conversions at a real console, on a pseudo-terminal.
scripts/test-windows-console.py
