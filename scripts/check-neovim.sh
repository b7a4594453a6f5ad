#!/usr/bin/env bash
# A real editor proves the language server and its documented set-up:
# headless Neovim (Debian's neovim, 0.7) runs the Neovim set-up of
# docs/editors.md as its init.lua, halvornobjcheck on PATH. It opens a copy
# of examples/bad-checksum.obj and, through Neovim's own API, sees one server
# for the buffers of a folder however often they are read again, another for
# a folder beside it, the diagnostic's line, column and name, and the
# server's quick fix applied, the line mended and the error gone
# (scripts/neovim_lsp_check.lua). Then once more without the program on
# PATH: a message saying so, no error and no server.
#
#   scripts/check-neovim.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
[ -x "$build/halvornobjcheck" ] || { echo "no checker in $build; build it first" >&2; exit 1; }
nvim=$(command -v nvim) || { echo "nvim is needed (apt-get install neovim)" >&2; exit 1; }
timeout=$(command -v timeout)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/objects" "$work/beside" "$work/nothing"
cp "$root/examples/bad-checksum.obj" "$root/examples/prog.obj" "$work/objects/"
cp "$root/examples/prog.obj" "$work/beside/"
# The set-up as a user copies it: the Lua block of the Neovim section.
awk '/^## Neovim/ { section = 1 } section && /^```lua$/ { inside = 1; next }
     inside && /^```$/ { exit } inside' "$root/docs/editors.md" >"$work/init.lua"
grep -q 'halvornobjcheck' "$work/init.lua" || { echo "no Neovim set-up found in docs/editors.md" >&2; exit 1; }

# No user configuration but the set-up, no swap or shada file.
editor() {
  HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_STATE_HOME="$work" \
    HALVORN_WORK="$work" "$timeout" 60 "$nvim" --headless -u "$work/init.lua" -i NONE -n \
    -c "luafile $root/scripts/neovim_lsp_check.lua" "$work/objects/bad-checksum.obj" </dev/null
}
PATH="$build:$PATH" HALVORN_EXPECT=server editor
# A folder of nothing for PATH: no halvornobjcheck, installed or built.
PATH="$work/nothing" HALVORN_EXPECT=no-program editor
