// The page of web/ in the system's Chromium, headless and offline: every
// shipped example checked on the page as halvornobjcheck checks it (its
// --html page, byte for byte, and the diagnostics and map marks in it),
// the two files the page offers downloaded and held to the loader's own,
// byte for byte, at the example's load address and at a few more; bad
// input, the size bound, the page's markup, and a screenshot. The page may
// load nothing from outside its folder: every request is watched, and one
// from elsewhere fails the test.
//
//   node page_test.js PAGE_DIR BUILD_DIR SCREENSHOT
//
// PAGE_DIR is the built page (build-web/page), BUILD_DIR the native build
// whose halvornobjcheck and halvornbinloader the page is held to.
"use strict";

const assert = require("node:assert/strict");
const {spawnSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {pathToFileURL} = require("node:url");
const {HtmlValidate} = require("html-validate");
const puppeteer = require("puppeteer-core");

const [pageDir, buildDir, screenshotPath] = process.argv.slice(2).map((p) => path.resolve(p));
const examplesDir = path.resolve(__dirname, "../../examples");
const pageUrl = pathToFileURL(path.join(pageDir, "index.html")).href;
const pageFolderUrl = pathToFileURL(pageDir).href + "/";
const checker = path.join(buildDir, "halvornobjcheck");
const loader = path.join(buildDir, "halvornbinloader");
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "halvorn-page-"));

// Load addresses beyond each example's own: none, the lowest, one near the
// top, each base of the syntax, text that is no address (the default), and
// two outside the store, which the loader refuses before it reads the file.
const moreAddresses = ["", "0", "$FF00", "0x100", "%1010", "&777", "  +12195", "junk", "-1", "$10000"];

// Every request the pages make outside the page's folder, and every error.
const strayRequests = [];
const pageErrors = [];

// ---- the browser and its pages ------------------------------------------------

async function launch() {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                `--user-data-dir=${fs.mkdtempSync(path.join(scratch, "profile-"))}`];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({executablePath: "/usr/bin/chromium", args, ignoreDefaultArgs: true, pipe: true});
}

// `page` offline, every request outside `allowed` aborted and kept.
async function guard(page, allowed = pageFolderUrl) {
  await page.setOfflineMode(true);
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    // data: and blob: addresses are bytes that the page holds already (the
    // module's, and the files it offers).
    if ([allowed, "data:", "blob:"].some((start) => request.url().startsWith(start))) return request.continue();
    strayRequests.push(request.url());
    return request.abort();
  });
  page.on("pageerror", (error) => pageErrors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") pageErrors.push(message.text());
  });
}

// A fresh page, its check ready, downloading into a folder of its own.
async function openPage(browser, viewport = {width: 1000, height: 800}) {
  const page = await browser.newPage();
  await guard(page);
  const session = await page.createCDPSession();
  const downloadDir = fs.mkdtempSync(path.join(scratch, "downloads-"));
  // Each download saved under its id, so that two of one name stay apart.
  await session.send("Browser.setDownloadBehavior", {behavior: "allowAndName", downloadPath: downloadDir,
                                                      eventsEnabled: true});
  page.downloads = {session, downloadDir};
  // Set before the page loads: a frame drawn by another process may paint
  // nothing after a later change of the viewport.
  await page.setViewport(viewport);
  await page.goto(pageUrl);
  await page.waitForSelector("body[data-ready]");
  return page;
}

async function checksShown(page) {
  return page.evaluate(() => Number(document.body.dataset.checks || 0));
}

// Waits until the report's frame holds the page's last check.
async function reportShown(page) {
  await page.waitForFunction(() => document.body.dataset.reportShown === document.body.dataset.checks);
}

// Opens `file` through the page's file input, and waits for its check.
async function chooseFile(page, file) {
  const before = await checksShown(page);
  const input = await page.$("#file");
  await input.uploadFile(file);
  await page.waitForFunction((n) => Number(document.body.dataset.checks || 0) > n, {}, before);
  await reportShown(page);
}

// Types `text` into the address field, as a user does: the page checks again at once.
async function setAddress(page, text) {
  await page.$eval("#address", (field, value) => {
    field.value = value;
    field.dispatchEvent(new Event("input"));
  }, text);
  if (await checksShown(page) > 0) await reportShown(page);
}

// What the page shows: the address taken, the verdict, what the loader
// prints, the files offered, and the report: its page as the frame was
// handed it, and the diagnostics and the map's marks in the frame.
async function shown(page) {
  const frame = await (await page.$("#report")).contentFrame();
  const report = await frame.evaluate(() => ({
    diagnostics: [...document.querySelectorAll("li.diagnostic")].map((item) => {
      const numberOrNull = (value) => (value === undefined ? null : Number(value));
      return {
        line: Number(item.dataset.line),
        column: numberOrNull(item.dataset.column),
        end_column: numberOrNull(item.dataset.endColumn),
        severity: ["error", "warning", "note"].find((severity) => item.classList.contains(severity)),
        code: item.dataset.code,
        after_stop: item.classList.contains("after-stop"),
      };
    }),
    marks: Object.fromEntries(["code", "fixup", "entry"].map(
      (kind) => [kind, document.querySelectorAll(`svg .mark.${kind}`).length])),
  }));
  const onPage = await page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    return {
      addressTaken: text("address-taken"),
      verdict: text("verdict"),
      loaderOutput: text("loader-output").split("\n"),
      offered: document.getElementById("downloads").hidden
        ? null
        : ["image-download", "table-download"].map((id) => document.getElementById(id).download),
      reportPage: document.getElementById("report").srcdoc,
    };
  });
  return {...onPage, ...report};
}

// Clicks the link `id` and gives the name and bytes of the file downloaded.
// Chromium drops a download that a page starts soon after its last, so a
// page downloads only its first files this way (offeredFile reads the rest).
async function download(page, id) {
  const {session, downloadDir} = page.downloads;
  let name = null;
  const done = new Promise((resolve, reject) => {
    const begin = (event) => { name = event.suggestedFilename; };
    const progress = (event) => {
      if (event.state === "inProgress") return;
      session.off("Browser.downloadWillBegin", begin);
      session.off("Browser.downloadProgress", progress);
      if (event.state === "completed") resolve(event.guid);
      else reject(new Error(`download of #${id}: ${event.state}`));
    };
    session.on("Browser.downloadWillBegin", begin);
    session.on("Browser.downloadProgress", progress);
  });
  await page.click("#" + id);
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`download of #${id}: none within 10 s`)), 10000);
  });
  const guid = await Promise.race([done, late]).finally(() => clearTimeout(timer));
  return {name, bytes: fs.readFileSync(path.join(downloadDir, guid))};
}

// The name and bytes of the file that the link `id` offers, read from the
// link's own address as a download would read it.
async function offeredFile(page, id) {
  const {name, bytes} = await page.$eval("#" + id, async (link) => ({
    name: link.download,
    bytes: [...new Uint8Array(await (await fetch(link.href)).arrayBuffer())],
  }));
  return {name, bytes: Buffer.from(bytes)};
}

// ---- the programs the page is held to -------------------------------------------

// `bytes` as the checker's reports give bytes as text: each well-formed
// UTF-8 sequence as it stands, U+FFFD for each other byte (where a browser
// gives one U+FFFD for a cut sequence).
function checkerText(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length;) {
    const lead = bytes[i];
    const length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // The second byte's range, narrower after E0, ED, F0 and F4.
    const low = lead === 0xE0 ? 0xA0 : lead === 0xF0 ? 0x90 : 0x80;
    const high = lead === 0xED ? 0x9F : lead === 0xF4 ? 0x8F : 0xBF;
    let good = length > 0 && i + length <= bytes.length;
    for (let j = 1; good && j < length; ++j) {
      const byte = bytes[i + j];
      good = j === 1 ? byte >= low && byte <= high : byte >= 0x80 && byte <= 0xBF;
    }
    if (good) {
      text += bytes.subarray(i, i + length).toString("utf8");
      i += length;
    } else {
      text += "\uFFFD";
      i += 1;
    }
  }
  return text;
}

// The lines of the loader's console output `bytes`, as the page shows them.
function consoleLines(bytes) {
  return checkerText(bytes).replace(/\r\n$/, "").split("\r\n");
}

// The bytes that a file of hexadecimal pairs describes (examples/*.expected-bin).
function bytesFromHex(file) {
  const digits = fs.readFileSync(file, "latin1").replace(/\s+/g, "");
  return Buffer.from(digits, "hex");
}

// halvornobjcheck's report `format` of `file` at the address `address`
// gives (its default where the text is no address), run in the file's
// folder on the name the page is handed.
function checkerReport(format, file, address) {
  const args = [format];
  if (address !== "") args.push("--load-address", address);
  const run = spawnSync(checker, [...args, path.basename(file)],
                        {cwd: path.dirname(file), encoding: "utf8", maxBuffer: 1 << 28});
  if (run.status === 2 && address !== "") {
    // An address that the checker refuses gives the loader's default.
    return checkerReport(format, file, "");
  }
  assert.ok(run.status === 0 || run.status === 1, `${checker} ${args.join(" ")} ${file}: ${run.stderr}`);
  return run.stdout;
}

// The diagnostics of the JSON report, with the members that the --html page marks.
function checkerDiagnostics(file, address) {
  return JSON.parse(checkerReport("--json", file, address)).diagnostics.map(
    ({line, column, end_column, severity, code, after_stop}) => ({line, column, end_column, severity, code, after_stop}));
}

// The marks that the map of a file the loader loads holds, counted from the
// JSON report's records: one per code record with data bytes, one per store
// position fixed up, one per procedure number.
function expectedMarks(file, address) {
  const records = JSON.parse(checkerReport("--json", file, address)).records;
  const of = (type) => records.filter((record) => record.type === type);
  return {
    code: of("P1").filter((record) => record.bytes !== "").length,
    fixup: new Set(of("P2").map((record) => record.address)).size,
    entry: new Set(of("P4").map((record) => record.entry.number)).size,
  };
}

// The page's report against the checker's: the --html page byte for byte,
// the diagnostics in it as the JSON report's, and, where the file loads,
// the map's marks.
function holdToChecker(onPage, file, address, what) {
  assert.equal(onPage.reportPage, checkerReport("--html", file, address), `${what}: the --html page`);
  assert.deepEqual(onPage.diagnostics, checkerDiagnostics(file, address), `${what}: the diagnostics`);
}

// The real loader run on a copy of `file` in a folder of its own, with the
// address as its second argument (none where `address` is empty): what it
// prints, line by line, and the files it writes.
function loaderRun(file, address) {
  const dir = fs.mkdtempSync(path.join(scratch, "loader-"));
  const name = path.basename(file);
  fs.copyFileSync(file, path.join(dir, name));
  const run = spawnSync(loader, address === "" ? [name] : [name, address], {cwd: dir});
  const base = name.replace(/\..*$/, "");
  const read = (ending) => (fs.existsSync(path.join(dir, base + ending)) ? fs.readFileSync(path.join(dir, base + ending))
                                                                         : null);
  return {status: run.status, lines: consoleLines(run.stdout), image: read(".bin"), table: read(".proc"),
          names: [base + ".bin", base + ".proc"]};
}

// The page, at the address in its field, against the real loader on `file`;
// whether the loader wrote its files. `fetch`: the files offered are read
// from their links, as on a page that has downloaded already.
async function holdToLoader(page, file, address, what, fetch = false) {
  const run = loaderRun(file, address);
  const onPage = await shown(page);
  assert.deepEqual(onPage.loaderOutput, run.lines, `${what}: what the loader prints`);
  if (run.image === null) {
    assert.equal(run.table, null, `${what}: the loader wrote one file of two`);
    assert.equal(onPage.offered, null, `${what}: the page offers files that the loader never writes`);
    return false;
  }
  assert.deepEqual(onPage.offered, run.names, `${what}: the names of the files offered`);
  const take = fetch ? offeredFile : download;
  const image = await take(page, "image-download");
  const table = await take(page, "table-download");
  // The browser saves a name with a character that some systems forbid in
  // names under that character replaced: the page offers the loader's own.
  const saved = (name) => (fetch ? name : name.replace(/[<>:"/\\|?*\x00-\x1F]/g, "_"));
  assert.deepEqual([image.name, table.name], run.names.map(saved), `${what}: the names of the files downloaded`);
  assert.ok(image.bytes.equals(run.image), `${what}: the image file differs from the loader's`);
  assert.ok(table.bytes.equals(run.table), `${what}: the table file differs from the loader's`);
  return true;
}

// ---- the checks ------------------------------------------------------------------

function exampleNames() {
  return fs.readdirSync(examplesDir).filter((f) => f.endsWith(".obj")).map((f) => f.slice(0, -4)).sort();
}

function exampleAddress(name) {
  const args = path.join(examplesDir, name + ".args");
  return fs.existsSync(args) ? fs.readFileSync(args, "latin1").split(/\r?\n/)[0] : "";
}

// Every example at its own address: the checker's diagnostics, and the
// expected files and console; then at each further address, the real
// loader's console and files and the checker's diagnostics there.
async function checkExamples(browser) {
  for (const name of exampleNames()) {
    const file = path.join(examplesDir, name + ".obj");
    const page = await openPage(browser);
    const address = exampleAddress(name);
    await setAddress(page, address);
    await chooseFile(page, file);
    const seen = await shown(page);
    holdToChecker(seen, file, address, name);
    if (seen.verdict.includes(" loads at ")) {
      assert.deepEqual(seen.marks, expectedMarks(file, address), `${name}: the map's marks`);
    }
    const expectedLines = consoleLines(fs.readFileSync(path.join(examplesDir, name + ".expected-stdout")));
    assert.deepEqual(seen.loaderOutput, expectedLines, `${name}: what the loader prints`);
    const image = await download(page, "image-download");
    const table = await download(page, "table-download");
    assert.ok(image.bytes.equals(bytesFromHex(path.join(examplesDir, name + ".expected-bin"))), `${name}: image file`);
    assert.ok(table.bytes.equals(bytesFromHex(path.join(examplesDir, name + ".expected-proc"))), `${name}: table file`);

    for (const more of moreAddresses) {
      const what = `${name} at "${more}"`;
      await setAddress(page, more);
      const reads = await holdToLoader(page, file, more, what, true);
      const seen = await shown(page);
      if (reads) {
        holdToChecker(seen, file, more, what);
      } else {
        // Outside the store the loader reads no line, and the page checks none.
        assert.equal(seen.reportPage, "", `${what}: a report of no line read`);
      }
    }
    await page.close();
    console.log(`  ${name}: passed`);
  }
}

// The words for the address taken, for each kind of text.
async function checkAddressWords(browser) {
  const page = await openPage(browser);
  const cases = [
    ["", /no address given: the loader takes its default, \$2FA3/i],
    ["$1000", /takes \$1000 \(4096\)/],
    ["%11", /takes \$0003 \(3\)/],
    ["&17", /takes \$000F \(15\)/],
    ["0x2fa4", /takes \$2FA4 \(12196\)/],
    ["1000 ", /no address in the loader's syntax.*default, \$2FA3/],
    ["65535", /takes \$FFFF \(65535\)/],
    ["65536", /65536, outside the store.*Load address out of range/],
    ["-2", /-2, outside the store/],
  ];
  for (const [text, words] of cases) {
    await setAddress(page, text);
    assert.match((await shown(page)).addressTaken, words, `the address "${text}"`);
  }
  await page.close();
}

// A file dropped on the page is checked as one opened.
async function checkDrop(browser) {
  const page = await openPage(browser);
  const bytes = [...fs.readFileSync(path.join(examplesDir, "prog.obj"))];
  await page.evaluate((content) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(content)], "prog.obj"));
    document.dispatchEvent(new DragEvent("drop", {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, bytes);
  await page.waitForFunction(() => Number(document.body.dataset.checks || 0) > 0);
  await reportShown(page);
  const seen = await shown(page);
  assert.match(seen.verdict, /^prog\.obj loads at \$2FA3/);
  await holdToLoader(page, path.join(examplesDir, "prog.obj"), "", "prog.obj dropped");
  // The page times its own check of the file shown, and shows it again after.
  await page.click("#outcome details summary");
  await page.click("#time");
  await page.waitForFunction(() => document.getElementById("timing").textContent !== "", {timeout: 60000});
  assert.match(await page.$eval("#timing", (p) => p.textContent),
               /^One check of prog\.obj: [\d.]+ µs, [\d.]+ µs with the report's page/);
  await holdToLoader(page, path.join(examplesDir, "prog.obj"), "", "prog.obj after its timing", true);
  await page.close();
}

// Files at the page's size bound and one byte over it, bytes of every
// value, markup in the lines and the name, and random files: each checked
// as the checker and the loader check it, or refused in words.
async function checkBadInput(browser) {
  const page = await openPage(browser);
  const limit = await page.evaluate(() => window.halvornPage.sizeLimit);
  const atLimit = path.join(scratch, "at-limit.obj");
  const line = "; a comment line of sixty-four bytes, to fill the file's size.\r\n";
  fs.writeFileSync(atLimit, Buffer.concat([Buffer.from(line.repeat(Math.floor(limit / line.length))),
                                           Buffer.alloc(limit % line.length, "x")]));
  assert.equal(fs.statSync(atLimit).size, limit);
  await chooseFile(page, atLimit);
  holdToChecker(await shown(page), atLimit, "", "a file at the size bound");

  const overLimit = path.join(scratch, "over-limit.obj");
  fs.writeFileSync(overLimit, Buffer.alloc(limit + 1, "x"));
  const before = await checksShown(page);
  await (await page.$("#file")).uploadFile(overLimit);
  await page.waitForSelector("#message:not([hidden])");
  const message = await page.$eval("#message", (m) => m.textContent);
  assert.match(message, /^over-limit\.obj holds [\d,]+ bytes: this page checks object files of at most/);
  assert.equal(await checksShown(page), before, "a file over the size bound is checked");
  await page.close();

  // Markup and bytes of every value, in the lines and the name: shown as
  // text, never run.
  const hostileDir = fs.mkdtempSync(path.join(scratch, "hostile-"));
  const hostile = path.join(hostileDir, "<img src=x onerror=\"window.injected=1\">&amp;.obj");
  const every = Buffer.from(Array.from({length: 256}, (_, i) => i));
  fs.writeFileSync(hostile, Buffer.concat([
    Buffer.from("P1<script>window.injected=1</script>\r\n; \xC3\x28 \xE9 \xF0\x9F\x98\x80\r\nP400<b>NAME</b>2A\r\n", "latin1"),
    every, Buffer.from("\r\nP104A9008DC5\r\nP9\r\n")]));
  const hostilePage = await openPage(browser);
  await chooseFile(hostilePage, hostile);
  holdToChecker(await shown(hostilePage), hostile, "", "markup in the lines");
  await holdToLoader(hostilePage, hostile, "", "markup in the name");
  assert.equal(await hostilePage.evaluate(() => window.injected), undefined, "markup of the file ran");
  const reportFrame = await (await hostilePage.$("#report")).contentFrame();
  assert.equal(await reportFrame.evaluate(() => window.injected), undefined, "markup of the file ran in the report");
  // A procedure name that is no UTF-8 (a cut sequence, a lone lead byte) in
  // the line the loader prints when it loads.
  const cutName = path.join(hostileDir, "cut-name.obj");
  fs.writeFileSync(cutName, Buffer.from("P400\xE2\x82AB\xC3(xy3C\r\nP104A9008DC5\r\nP9\r\n", "latin1"));
  await chooseFile(hostilePage, cutName);
  assert.ok(await holdToLoader(hostilePage, cutName, "", "a name that is no UTF-8", true), "cut-name.obj is refused");
  holdToChecker(await shown(hostilePage), cutName, "", "a name that is no UTF-8");
  await hostilePage.close();

  // Random files, mostly of the record alphabet: the same diagnostics and
  // files as the programs give.
  let seed = 0x48616C76;
  const random = () => {
    seed ^= seed << 13; seed ^= seed >>> 17; seed ^= seed << 5;
    return (seed >>> 0) / 0x100000000;
  };
  const alphabet = "P1249;0123456789ABCDEFabcdef \t\r\n\r\n\x1A";
  const randomPage = await openPage(browser);
  for (let i = 0; i < 8; ++i) {
    const bytes = Buffer.alloc(Math.floor(random() * 4000));
    for (let j = 0; j < bytes.length; ++j) {
      bytes[j] = random() < 0.97 ? alphabet.charCodeAt(Math.floor(random() * alphabet.length)) : random() * 256;
    }
    const file = path.join(scratch, `random-${i}.obj`);
    fs.writeFileSync(file, bytes);
    await chooseFile(randomPage, file);
    const what = `random file ${i} (seeded)`;
    holdToChecker(await shown(randomPage), file, "", what);
    await holdToLoader(randomPage, file, "", what, i > 0);
  }
  await randomPage.close();
}

// The page on a file with faults, as a PNG image.
async function checkScreenshot(browser) {
  // Tall enough for the map, so that the picture needs no change of viewport.
  const page = await openPage(browser, {width: 1000, height: 1500});
  await setAddress(page, "$FFD5");
  await chooseFile(page, path.join(examplesDir, "store-and-checksum.obj"));
  // The report's frame draws in a process of its own: its load comes before
  // its first picture, which is given a moment.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await page.screenshot({path: screenshotPath});
  const png = fs.readFileSync(screenshotPath);
  assert.ok(png.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A])),
            `${screenshotPath} is no PNG image`);
  assert.equal(png.toString("latin1", 12, 16), "IHDR");
  assert.ok(png.readUInt32BE(16) > 0 && png.readUInt32BE(20) > 0, "an empty screenshot");
  await page.close();
}

// The page's own markup passes html-validate with the rules that the
// --html page passes, subresource integrity asked only of files from
// elsewhere (the page loads none).
async function checkMarkup() {
  const validator = new HtmlValidate({
    extends: ["html-validate:recommended", "html-validate:document"],
    rules: {"require-sri": ["error", {target: "crossorigin"}]},
  });
  const report = await validator.validateFile(path.join(pageDir, "index.html"));
  const messages = report.results.flatMap((result) => result.messages.map((m) => `${m.line}:${m.column} ${m.message}`));
  assert.deepEqual(messages, [], "html-validate on index.html");
}

// The watch on requests bites: a page that fetches from elsewhere is seen.
async function checkTheWatch(browser) {
  const page = await browser.newPage();
  await guard(page, "about:");
  await page.goto("about:blank");
  await page.evaluate(() => fetch("http://127.0.0.1:9/watched").catch(() => null));
  assert.deepEqual(strayRequests.splice(0), ["http://127.0.0.1:9/watched"], "the watch on requests sees nothing");
  pageErrors.splice(0);
  await page.close();
}

async function main() {
  const browser = await launch();
  const version = await browser.version();
  const checks = [checkMarkup, checkExamples, checkAddressWords, checkDrop, checkBadInput, checkScreenshot];
  try {
    for (const check of checks) {
      await check(browser);
      assert.deepEqual(strayRequests, [], `${check.name}: requests outside the page's folder`);
      assert.deepEqual(pageErrors, [], `${check.name}: errors on the page`);
      console.log(`${check.name}: passed`);
    }
    await checkTheWatch(browser);
  } finally {
    await browser.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  console.log(`the page in ${version}: every example, every request local`);
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
