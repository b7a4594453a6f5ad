#!/bin/sh
# Runs a Windows program under Wine in the build tree's own Wine prefix:
#   wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# Wine's diagnostics stay off unless WINEDEBUG asks for them.
set -e
export WINEPREFIX="$1"
shift
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or browser engine is needed: a new prefix then never asks for them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
