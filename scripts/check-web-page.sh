#!/usr/bin/env bash
# The page of web/ driven in the system's Chromium, headless and offline
# (tests/web/page_test.js), held to the native checker and loader of
# BUILD_DIR. puppeteer-core and html-validate come from the npm registry
# into a folder of the web build tree, at the versions and hashes of
# tests/web/package-lock.json, with no install script run: puppeteer-core
# drives /usr/bin/chromium, and no browser is downloaded. The screenshot of the page on a file with faults is written to
# BUILD_DIR/web-page.png.
#
#   scripts/check-web-page.sh [WEB_BUILD_DIR] [BUILD_DIR]   (default: build-web, build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=$(cd "${1:-$root/build-web}" && pwd)
build=$(cd "${2:-$root/build}" && pwd)
[ -f "$web/page/index.html" ] || { echo "no page in $web/page; build it first (docs/web.md)" >&2; exit 1; }
for program in halvornobjcheck halvornbinloader; do
  [ -x "$build/$program" ] || { echo "no $program in $build; build it first" >&2; exit 1; }
done
for tool in node npm /usr/bin/chromium; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install nodejs npm chromium)" >&2; exit 1; }
done

tools=$web/page-test
if [ ! -d "$tools/node_modules/puppeteer-core" ] || ! cmp -s "$root/tests/web/package-lock.json" "$tools/package-lock.json"; then
  rm -rf "$tools"
  mkdir -p "$tools"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$tools/"
  (cd "$tools" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts >npm.log 2>&1) ||
    { cat "$tools/npm.log" >&2; exit 1; }
fi
NODE_PATH="$tools/node_modules" node "$root/tests/web/page_test.js" "$web/page" "$build" "$build/web-page.png"
