#!/usr/bin/env bash
# A real editor proves the language server and its documented set-up:
# headless Neovim (Debian's neovim, 0.7) runs the Neovim set-up of
# docs/editors.md as its init.lua, halvornobjcheck on PATH. It opens a copy
# of examples/bad-checksum.obj and, through Neovim's own API, sees one server
# for the buffers of a folder however often they are read again, another for
# a folder beside it, the diagnostic's line, column and name, and the
# server's quick fix applied, the line mended and the error gone
# (scripts/neovim_lsp_check.lua). Then once more without the program on
# PATH: a message saying so, no error and no server. Last, the set-up given
# encoding = "latin-1" on a Latin-1 file: no false error on its name, the
# quick fix of its one wrong checksum applied and the file written, in
# Latin-1 still, and loaded by the checker.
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

# The same set-up for files saved in Latin-1, as the page says to give it.
sed 's/encoding = "utf-8"/encoding = "latin-1"/' "$work/init.lua" >"$work/init-latin-1.lua"
grep -q 'encoding = "latin-1"' "$work/init-latin-1.lua" || { echo "no encoding setting in the Neovim set-up" >&2; exit 1; }
# A Latin-1 file: a procedure name holding É (the byte $C9) with the
# checksum of those bytes, which UTF-8 would make two bytes and a false
# error, and a code record with a wrong checksum.
mkdir "$work/latin-1"
printf 'P401CAF\311    EB\r\nP104A9008DC6\r\nP9\r\n' >"$work/latin-1/cafe.obj"

# No user configuration but the set-up, no swap or shada file.
editor() {
  HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_STATE_HOME="$work" \
    HALVORN_WORK="$work" "$timeout" 60 "$nvim" --headless -u "$work/${INIT:-init.lua}" -i NONE -n \
    -c "luafile $root/scripts/neovim_lsp_check.lua" "$work/${FILE:-objects/bad-checksum.obj}" </dev/null
}
PATH="$build:$PATH" HALVORN_EXPECT=server editor
# A folder of nothing for PATH: no halvornobjcheck, installed or built.
PATH="$work/nothing" HALVORN_EXPECT=no-program editor
# The Latin-1 file mended and saved by Neovim: in Latin-1 still, and loaded.
PATH="$build:$PATH" HALVORN_EXPECT=latin-1 INIT=init-latin-1.lua FILE=latin-1/cafe.obj editor
[ "$(od -An -v -tx1 "$work/latin-1/cafe.obj" | tr -d ' \n')" = \
  "$(printf 'P401CAF\311    EB\r\nP104A9008DC5\r\nP9\r\n' | od -An -v -tx1 | tr -d ' \n')" ] ||
  { echo "neovim check: the Latin-1 file as saved:" >&2; od -c "$work/latin-1/cafe.obj" >&2; exit 1; }
"$build/halvornobjcheck" "$work/latin-1/cafe.obj" >/dev/null ||
  { echo "neovim check: the saved Latin-1 file does not load" >&2; exit 1; }
echo "neovim check: the Latin-1 file saved as Latin-1, and it loads"
