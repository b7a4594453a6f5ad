#!/usr/bin/env bash
# A real editor proves the language server: headless Neovim (Debian's
# neovim, 0.7) opens a copy of examples/bad-checksum.obj with
# halvornobjcheck --lsp attached through its built-in client, checks the
# diagnostic's line, column and name through its own API, applies the
# server's quick fix and sees the line mended and the error gone
# (scripts/neovim_lsp_check.lua).
#
#   scripts/check-neovim.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
[ -x "$build/halvornobjcheck" ] || { echo "no checker in $build; build it first" >&2; exit 1; }
command -v nvim >/dev/null || { echo "nvim is needed (apt-get install neovim)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/bad-checksum.obj" "$work/"
# No user configuration, no swap file; the checker's path from the environment.
HALVORN_CHECKER="$build/halvornobjcheck" HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" \
  XDG_STATE_HOME="$work" timeout 60 nvim --headless --clean -n \
  -c "luafile $root/scripts/neovim_lsp_check.lua" "$work/bad-checksum.obj" </dev/null
