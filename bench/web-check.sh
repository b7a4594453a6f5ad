#!/usr/bin/env bash
# The check in the browser against the library's native call, on the
# full-image object file (full.obj of make_inputs.c, at load address 0), in
# one run: the page's own timing of one check in headless Chromium (the
# median of rounds of many repeated checks, since performance.now() is
# coarse; the check and the two files, and beside it the same with the
# --html page), and halvorn::load on the same bytes, the median of 21 rounds
# of 200 calls. Target: the browser's check at most 3 times the native call.
#
#   bench/web-check.sh [BUILD_DIR] [WEB_BUILD_DIR]   (default: build, build-web)
#
# Environment: BENCH_DIR (work directory, default build-bench-web; about
# 1.4 GB for make_inputs.c's files). Needs a C and a C++ compiler, Chromium,
# and puppeteer-core as scripts/check-web-page.sh installs it (run that first).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
web=$(cd "${2:-$root/build-web}" && pwd)
work=${BENCH_DIR:-$root/build-bench-web}
for tool in cc c++ node /usr/bin/chromium; do command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }; done
[ -f "$build/libhalvorn.a" ] || { echo "no libhalvorn.a in $build; build it first (cmake --workflow --preset test)" >&2; exit 1; }
[ -f "$web/page/index.html" ] || { echo "no page in $web/page; build it first (scripts/build-web.sh)" >&2; exit 1; }
[ -d "$web/page-test/node_modules/puppeteer-core" ] ||
  { echo "no puppeteer-core in $web/page-test; run scripts/check-web-page.sh first" >&2; exit 1; }
mkdir -p "$work"
cd "$work"
cc -O2 -o make_inputs "$root/bench/make_inputs.c"
[ -f full.obj ] || ./make_inputs . >/dev/null

cat >call.cpp <<'CPP'
#include <halvorn/halvorn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int, char** argv) {
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  if (!halvorn::load(bytes, 0).loads) return 1;
  std::vector<double> rounds;
  for (int round = 0; round < 21; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < 200; ++call) {
      if (halvorn::load(bytes, 0).image.empty()) return 1;
    }
    rounds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 200);
  }
  std::sort(rounds.begin(), rounds.end());
  std::printf("%.9f\n", rounds[rounds.size() / 2]);
}
CPP
c++ -std=c++20 -O2 -I"$root/include" call.cpp "$build/libhalvorn.a" -o call

cat >page.js <<'JS'
"use strict";
const path = require("node:path");
const {pathToFileURL} = require("node:url");
const puppeteer = require("puppeteer-core");
(async () => {
  const [pageDir, file] = process.argv.slice(2);
  const args = ["--headless", "--disable-gpu", "--no-first-run"];
  if (process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: "/usr/bin/chromium", args, pipe: true});
  try {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
    await page.waitForSelector("body[data-ready]");
    await page.$eval("#address", (field) => { field.value = "0"; });
    await (await page.$("#file")).uploadFile(file);
    await page.waitForFunction(() => Number(document.body.dataset.checks || 0) > 0);
    const verdict = await page.$eval("#verdict", (p) => p.textContent);
    if (!/ loads at \$0000/.test(verdict)) throw new Error(`the page's verdict: ${verdict}`);
    const alone = await page.evaluate(() => window.halvornPage.timeChecks(false));
    const withPage = await page.evaluate(() => window.halvornPage.timeChecks(true));
    console.log(`${alone.seconds.toFixed(9)} ${withPage.seconds.toFixed(9)} ${alone.rounds}`);
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
JS

native=$(./call full.obj)
read -r browser page rounds < <(NODE_PATH="$web/page-test/node_modules" node page.js "$web/page" "$work/full.obj")
awk -v native="$native" -v browser="$browser" -v page="$page" -v rounds="$rounds" 'BEGIN {
  printf "full.obj, halvorn::load:                  %9.1f us\n", native * 1e6
  printf "full.obj, the check in the browser:       %9.1f us   %.2f times the native call (target: at most 3)\n",
    browser * 1e6, browser / native
  printf "full.obj, the same with the --html page:  %9.1f us   %.2f times the native call\n", page * 1e6, page / native
  printf "(the browser'"'"'s figures each the median of %d rounds of many checks, timed by the page)\n", rounds
}'
