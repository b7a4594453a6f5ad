// The page: an object file opened or dropped, checked by the loader's and
// the checker's own code compiled to WebAssembly (halvorn-check.js), and
// what the loader would do with it shown beside the checker's --html page,
// with the two files it would write to download. Every byte stays in this
// page.
"use strict";

(function () {
  // The largest file the page checks: one check and its report take a moment
  // at most (docs/web.md has the figures).
  const sizeLimit = 1 << 20;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder("utf-8");

  const $ = (id) => document.getElementById(id);
  const fileInput = $("file");
  const addressInput = $("address");
  let module = null;       // the WebAssembly module, once it is ready
  let chosen = null;       // {name, bytes} of the file the page shows
  let downloads = [];      // the object URLs of the files offered
  let checks = 0;          // the checks shown, for whoever waits for the next

  // ---- calls into the module ------------------------------------------

  // `bytes` copied into the module's memory for `use(address)`.
  function withBytes(bytes, use) {
    const at = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, at);
    try {
      return use(at);
    } finally {
      module._free(at);
    }
  }

  // `text` as a C string in the module's memory for `use(address)`.
  function withText(text, use) {
    const utf8 = encoder.encode(text);
    const terminated = new Uint8Array(utf8.length + 1);
    terminated.set(utf8);
    return withBytes(terminated, use);
  }

  // The `size` bytes at `at` in the module's memory: a view, good until the
  // next call (which may move the memory, or change the bytes).
  function bytesAt(at, size) {
    return module.HEAPU8.subarray(at, at + size);
  }

  function takenAddress(text) {
    return withText(text, (at) => {
      const json = module._halvornAddress(at);
      return JSON.parse(decoder.decode(module.HEAPU8.subarray(json, module.HEAPU8.indexOf(0, json))));
    });
  }

  // One check of `file` at the address of `addressText`: the summary, the
  // --html page, and views of the image and table files.
  function check(file, addressText) {
    withBytes(file.bytes, (bytes) =>
      withText(file.name, (name) => withText(addressText, (address) =>
        module._halvornCheck(bytes, file.bytes.length, name, address, 1))));
    return {
      summary: JSON.parse(decoder.decode(bytesAt(module._halvornSummary(), module._halvornSummarySize()))),
      report: decoder.decode(bytesAt(module._halvornReport(), module._halvornReportSize())),
      image: bytesAt(module._halvornImageFile(), module._halvornImageFileSize()),
      table: bytesAt(module._halvornTableFile(), module._halvornTableFileSize()),
    };
  }

  // ---- words -------------------------------------------------------------

  const hex4 = (value) => "$" + (value & 0xFFFF).toString(16).toUpperCase().padStart(4, "0");
  const plural = (count, one, many) => count.toLocaleString("en") + " " + (count === 1 ? one : many);

  function addressWords(address) {
    if (address.text.trim() === "") {
      return "No address given: the loader takes its default, " + hex4(address.value) + ".";
    }
    if (!address.given) {
      return "\u201C" + address.text + "\u201D is no address in the loader's syntax: like any such text, it " +
             "gives the loader's default, " + hex4(address.value) + ".";
    }
    if (!address.in_range) {
      return "\u201C" + address.text + "\u201D is " + address.value + ", outside the store ($0000 to $FFFF): " +
             "the loader stops with \u201CLoad address out of range\u201D and writes no file.";
    }
    return "The loader takes " + hex4(address.value) + " (" + address.value + ").";
  }

  function verdictWords(summary) {
    const name = summary.file;
    if (!summary.address.in_range) return "The loader stops before it reads " + name + ", and writes no file.";
    if (!summary.loads) {
      return name + " is refused: the loader stops at line " + summary.failed_line +
             " and leaves both its files empty.";
    }
    const size = summary.image.last - summary.image.first + 1;
    return name + " loads at " + hex4(summary.address.value) + ": the image fills " + hex4(summary.image.first) +
           " to " + hex4(summary.image.last) + " (" + plural(size, "byte", "bytes") + ").";
  }

  // ---- the page ------------------------------------------------------------

  function say(text) {
    $("message").textContent = text;
    $("message").hidden = text === "";
  }

  function showAddress() {
    if (module) $("address-taken").textContent = addressWords(takenAddress(addressInput.value));
  }

  function offer(link, name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], {type: "application/octet-stream"}));
    downloads.push(url);
    link.href = url;
    link.download = name;
    link.textContent = name + " (" + (bytes.length === 0 ? "empty" : plural(bytes.length, "byte", "bytes")) + ")";
    link.dataset.size = bytes.length;
  }

  function showDownloads(result) {
    for (const url of downloads) URL.revokeObjectURL(url);
    downloads = [];
    const outputs = result.summary.outputs;
    $("downloads").hidden = outputs === null;
    if (outputs === null) return;
    offer($("image-download"), outputs.image, result.image);
    offer($("table-download"), outputs.table, result.table);
  }

  // The checker's --html page, as it is, in its frame.
  function showReport(result) {
    const inRange = result.summary.address.in_range;
    $("report-none").hidden = inRange;
    $("report").hidden = !inRange;
    $("report").dataset.check = checks + 1;
    $("report").srcdoc = inRange ? result.report : "";
  }

  function show() {
    showAddress();
    if (!module || !chosen) return;
    const result = check(chosen, addressInput.value);
    const summary = result.summary;
    $("verdict").textContent = verdictWords(summary);
    $("verdict").className = summary.loads ? "loads" : "refused";
    showDownloads(result);
    $("loader-output").textContent = summary.loader_output.join("\n");
    showReport(result);
    $("outcome").hidden = false;
    $("report-section").hidden = false;
    document.body.dataset.checks = ++checks;
  }

  async function choose(file) {
    if (!file) return;
    if (file.size > sizeLimit) {
      say(file.name + " holds " + plural(file.size, "byte", "bytes") + ": this page checks object files of at most " +
          plural(sizeLimit, "byte", "bytes") + " (1 MiB). halvornobjcheck checks a file of any size.");
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      say(file.name + " cannot be read: " + error.message);
      return;
    }
    say("");
    chosen = {name: file.name, bytes};
    show();
  }

  // The time of one check of the file shown, in seconds, as the module
  // makes it (`withPage`: with the --html page): the median of `rounds`
  // rounds, each of as many checks as fill `roundTime` seconds (a single
  // check is shorter than the clock's step). The page yields between rounds.
  async function timeChecks(withPage = false, rounds = 21, roundTime = 0.05) {
    if (!module || !chosen) throw new Error("no file to check");
    const held = [chosen.bytes, encoder.encode(chosen.name + "\0"), encoder.encode(addressInput.value + "\0")].map(
      (bytes) => {
        const at = module._malloc(Math.max(bytes.length, 1));
        module.HEAPU8.set(bytes, at);
        return at;
      });
    const once = () => module._halvornCheck(held[0], chosen.bytes.length, held[1], held[2], withPage ? 1 : 0);
    try {
      let calls = 0;
      const start = performance.now();
      while (performance.now() - start < roundTime * 1000) {
        once();
        ++calls;
      }
      const times = [];
      for (let round = 0; round < rounds; ++round) {
        await new Promise((resolve) => setTimeout(resolve, 0));
        const roundStart = performance.now();
        for (let call = 0; call < calls; ++call) once();
        times.push((performance.now() - roundStart) / 1000 / calls);
      }
      times.sort((a, b) => a - b);
      return {seconds: times[Math.floor(rounds / 2)], calls, rounds};
    } finally {
      for (const at of held) module._free(at);
    }
  }

  async function showTiming() {
    const button = $("time");
    button.disabled = true;
    const micros = (timing) => (timing.seconds * 1e6).toFixed(1) + " \u00B5s";
    const alone = await timeChecks(false);
    const withPage = await timeChecks(true);
    $("timing").textContent = "One check of " + chosen.name + ": " + micros(alone) + ", " + micros(withPage) +
                              " with the report's page (each the median of " + alone.rounds + " rounds of many checks).";
    button.disabled = false;
  }

  // ---- wiring ----------------------------------------------------------------

  fileInput.addEventListener("change", () => choose(fileInput.files[0]));
  addressInput.addEventListener("input", show);
  // A file dropped anywhere is checked, never opened in place of the page.
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
    $("drop").classList.add("dragging");
  });
  document.addEventListener("dragleave", () => $("drop").classList.remove("dragging"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    $("drop").classList.remove("dragging");
    if (event.dataTransfer.files.length > 0) choose(event.dataTransfer.files[0]);
  });
  $("time").addEventListener("click", showTiming);
  // Whoever waits for a check's report hears when its frame has it.
  $("report").addEventListener("load", () => { document.body.dataset.reportShown = $("report").dataset.check; });

  createHalvornCheck().then((ready) => {
    module = ready;
    document.body.dataset.ready = "true";
    show();
  }, (error) => say("The checker cannot start in this browser: " + error));

  // For bench/web.sh.
  window.halvornPage = {timeChecks, sizeLimit};
})();
