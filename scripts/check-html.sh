#!/usr/bin/env bash
# The checker's --html page held by a real validator: html-validate (version
# 8, from the npm registry into a folder of the build tree) with its
# recommended and document rules passes the page of every shipped example,
# each at the load address its loader arguments name, and the page of files
# made to break it: names and lines with markup, bytes that are not UTF-8,
# control characters, and 300 faults (the unit tests take the page
# of 100,000 apart; the validator would need minutes for it). Each page
# loads nothing from anywhere. The validator must refuse a page broken on
# purpose.
#
#   scripts/check-html.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
checker=$build/halvornobjcheck
[ -x "$checker" ] || { echo "no checker at $checker; build it first" >&2; exit 1; }
command -v npm >/dev/null || { echo "npm is needed (apt-get install npm)" >&2; exit 1; }

tools=$build/html-validator
validator=$tools/node_modules/html-validate/bin/html-validate.js
if [ ! -f "$validator" ]; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund --save-exact html-validate@8.29.0 >"$tools/npm.log" 2>&1 ||
    { cat "$tools/npm.log" >&2; exit 1; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
cat >"$work/rules.json" <<'EOF'
{ "root": true, "extends": ["html-validate:recommended", "html-validate:document"] }
EOF
validate() { node "$validator" --config "$work/rules.json" "$@"; }

# A page, and its exit status: 0 when every file loads, 1 when one is refused.
page() {
  local want=$1 out=$2 status=0
  shift 2
  "$checker" --html "$@" >"$out" || status=$?
  [ "$status" = "$want" ] || fail "exit status $status for --html $*"
}

cd "$root"
page 1 "$work/examples.html" examples/*.obj
for arguments in examples/*.args; do
  name=${arguments%.args}
  page "$(cat "$name.expected-status")" "$work/$(basename "$name").html" \
    --load-address "$(head -n 1 "$arguments")" "$name.obj"
done

# Names and lines that markup would read, bytes that are no UTF-8, control
# characters, a record refused and many faults after it.
mkdir "$work/hostile"
printf 'P104A9008DC5\r\nP1<b>&amp;"\x27\xff\xfe\x01\x7f\xc2\x85</b>\r\nP2\x80\x80\r\nP9\r\n' \
  >"$work/hostile/<i>&amp;\"'$(printf '\xff')x.obj"
python3 -c 'import sys; sys.stdout.write("P1Z\r\n" * 300 + "P9\r\n")' >"$work/hostile/faults.obj"
page 1 "$work/hostile.html" "$work"/hostile/*.obj

pages=("$work"/*.html)
validate "${pages[@]}" || fail "html-validate finds faults in the pages"
# Nothing fetched: no address that leads out of the page.
! grep -El '(src|href|xlink:href)="([a-z]+:|//)' "${pages[@]}" || fail "a page refers to something outside it"

# The validator bites: an element left open is refused.
sed '0,/<\/h2>/s///' "$work/examples.html" >"$work/broken.htm"
! validate "$work/broken.htm" >/dev/null 2>&1 || fail "html-validate passes a broken page"
echo "HTML pages of $(ls examples/*.obj | wc -l) examples and of hostile files: valid"
