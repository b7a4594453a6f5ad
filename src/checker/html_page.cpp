/*
 * Holds the fixed start and end of the page as two string literals; the report writes the first
 * before any file's section and the second after the last one. The two belong together: the head
 * opens body and main, the tail closes them. The style rules and the script find their elements by
 * class names and data-line attributes that the report writes, so a class renamed on one side must
 * be renamed on the other. The security policy in the head blocks every outside resource and
 * allows inline style and script, so moving either into its own file would disable it.
 */
#include "checker/html_page.h"

namespace halvorn::checker {

namespace {

// Colours of a palette that readers with every kind of colour blindness
// tell apart; every mark has a shape, a pattern or a word of its own too.
constexpr std::string_view head = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<title>halvornobjcheck report</title>
<style>
body { font: 15px/1.45 system-ui, sans-serif; color: #111; background: #fff; max-width: 76em; margin: 1em auto; padding: 0 1em; }
h1 { font-size: 1.4em; margin: .2em 0; }
h2 { font-size: 1.2em; border-top: 2px solid #999; padding-top: .5em; margin-top: 1.5em; overflow-wrap: anywhere; }
h3 { font-size: 1em; margin: 1em 0 .3em; }
.verdict { font-weight: bold; }
.verdict.loads::before { content: "\2714\FE0E  "; color: #009E73; }
.verdict.refused::before, .verdict.unreadable::before { content: "\2716\FE0E  "; color: #D55E00; }
.counts { color: #444; }
figure { margin: .5em 0; }
figcaption { color: #444; font-size: .9em; }
svg.map { display: block; width: 100%; max-width: 1084px; height: auto; font: 9px monospace; }
.map .store { fill: #eee; stroke: #ccc; stroke-width: .5; }
.map .address { fill: #555; }
.map .code:not(.refused) rect { fill: #0072B2; }
.map .code.after-stop rect { fill: #fff; stroke: #0072B2; stroke-width: 1.2; stroke-dasharray: 3 2; }
.map .code.after-stop.faulty rect { stroke: #D55E00; }
.map .stripe-ground { fill: #D55E00; }
.map .stripe { fill: #fff; }
.map .hatch-ground { fill: #f2f2f2; }
.map .hatch { stroke: #666; stroke-width: .6; }
.map .fixup polygon { fill: #E69F00; stroke: #000; stroke-width: .6; }
.map .fixup.refused polygon, .map .fixup.faulty polygon { fill: #D55E00; }
.map .entry polygon { fill: #009E73; stroke: #000; stroke-width: .6; }
.map .after-stop polygon, .map .entry.refused polygon { fill: #fff; stroke-dasharray: 2 1; }
.map .load .pin { stroke: #000; stroke-width: 1.5; }
.map .image rect { fill: #000; }
.map .fault path { fill: none; stroke-linecap: round; }
.map .fault .halo { stroke: #fff; stroke-width: 5; }
.map .fault .stroke { stroke: #D55E00; stroke-width: 2.4; }
.map .fault.warning .stroke { stroke: #CC79A7; }
.map .leader { stroke: #888; stroke-width: .5; }
.map text { fill: #111; }
.map text.inside { fill: #fff; }
.map .after-stop text.inside { fill: #0072B2; }
.map .mark.chosen rect, .map .mark.chosen polygon, .map .mark.chosen .pin { stroke: #000; stroke-width: 2.5; }
.map .mark.chosen .stroke { stroke: #000; }
.map a:focus { outline: 2px solid #000; }
details { margin: .5em 0; }
pre { font: 13px/1.3 monospace; overflow-x: auto; }
table.lines { border-collapse: collapse; width: 100%; font-size: 13px; }
.lines caption { text-align: left; color: #444; }
.lines th { text-align: left; font-weight: normal; color: #444; border-bottom: 1px solid #999; }
.lines td { vertical-align: top; padding: 1px 6px; border-bottom: 1px solid #eee; }
.lines td.number { text-align: right; white-space: nowrap; }
.lines td.number a { color: #555; text-decoration: none; }
.lines td.text { font: 13px monospace; white-space: pre; }
.lines td.text.absent { font-family: inherit; font-style: italic; color: #666; }
.lines tr.after-stop td.text { color: #666; }
.lines tr.gap td { font-style: italic; color: #666; text-align: center; }
.lines ul { list-style: none; margin: 0; padding: 0; }
mark.field { color: inherit; background: #fde7b0; border-bottom: 2px dotted #8a6d00; }
mark.field.error { background: #f9d3c1; border-bottom: 2px solid #D55E00; }
mark.field.note { background: #e3e3e3; border-bottom: 2px dashed #555; }
li.diagnostic::before { display: inline-block; width: 1.2em; }
li.diagnostic.error::before { content: "\2716\FE0E"; color: #D55E00; }
li.diagnostic.warning::before { content: "\25B2\FE0E"; color: #8a6d00; }
li.diagnostic.note::before { content: "\25CF\FE0E"; color: #555; }
.severity { font-weight: bold; }
.name { color: #555; }
tr:target, .lines .chosen, li.chosen { background: #fff1a8; }
mark.field.chosen { outline: 2px solid #000; }
</style>
</head>
<body>
<header><h1>halvornobjcheck report</h1>
<p>Whether halvornbinloader would load each object file, every fault beside its line, and where each record puts its bytes in the store.</p></header>
<main>
)";

// Choosing a mark, a line or a diagnostic marks all that belong to the
// same line of the same file; without the script the links still lead there.
constexpr std::string_view tail = R"(</main>
<script>
"use strict";
document.addEventListener("click", function (event) {
  var chosen = event.target.closest("[data-line]");
  var file = chosen && chosen.closest("section");
  if (!file) return;
  file.querySelectorAll(".chosen").forEach(function (element) { element.classList.remove("chosen"); });
  var line = chosen.getAttribute("data-line");
  file.querySelectorAll("[data-line=\"" + line + "\"]").forEach(function (element) { element.classList.add("chosen"); });
});
</script>
</body>
</html>
)";

}  // namespace

// The view points at a constant, so it stays valid for the whole run and the caller may keep it.
// Text written after it lands inside main. The rule for tr:target lights up the row that a link
// leads to without help from the script, while the chosen class is set by the script alone. The
// separate rule for li.chosen is needed because the note on diagnostics left out stands in a list
// outside the table of lines.
std::string_view htmlPageHead() { return head; }
std::string_view htmlPageTail() { return tail; }

}  // namespace halvorn::checker
