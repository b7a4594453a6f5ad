/*
 * Draws a StoreMap as one SVG element in two passes. The first finds which rows hold anything,
 * makes the label texts and assigns them to lanes; only then are the height of each row and of the
 * drawing known. The second appends the key, the rows and the marks to the output string, taking y
 * from Layout and x from the position's place in its row. Labels made in the first pass wait in
 * vectors parallel to the map's lists, so the map must not change between the passes.
 */
#include "checker/store_map_svg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "checker/html_text.h"
#include "checker/message_text.h"
#include "diagnostics/diagnostic_table.h"
#include "format/decimal_text.h"
#include "format/hex_text.h"

namespace halvorn::checker {

namespace {

// One store position is one unit wide, so widths in positions and in drawing units are the same
// number.
constexpr std::int32_t perRow = 1024;
constexpr std::int32_t rowCount = (MAXSTORE + 1) / perRow;
static_assert(rowCount * perRow == MAXSTORE + 1, "rows of the map cover the store exactly");
constexpr std::int32_t left = 52;  // room for each row's first address
constexpr std::int32_t width = left + perRow + 8;
constexpr std::int32_t legendHeight = 26;
constexpr std::int32_t thinRow = 5;      // a row that holds nothing: its bar and a gap
constexpr std::int32_t stripHeight = 5;  // above the bar: the image
constexpr std::int32_t barHeight = 12;
constexpr std::int32_t laneHeight = 11;  // each lane of labels below the bar
constexpr std::int32_t rowGap = 5;
constexpr std::int32_t minimumWidth = 2;  // so that a one-byte record shows
constexpr std::int32_t labelGap = 6;
constexpr std::size_t codeLanes = 8;  // the most lanes that line numbers open in a row

// The map's text is 9 units of monospace: 0.6 of that a character.
std::int32_t textWidth(std::size_t characters) { return static_cast<std::int32_t>((characters * 11 + 1) / 2); }

std::int32_t rowOf(std::int32_t position) { return position / perRow; }
// Position 2500 is in row 2 at offset 452, so its x is 504.
std::int32_t xOf(std::int32_t position) { return left + position % perRow; }

// Counts characters rather than bytes, since a sign such as × takes two bytes in UTF-8 and would
// make a label seem too wide. The loop ends only if each step is at least one byte long.
std::size_t charactersOf(std::string_view bytes) {
  std::size_t characters = 0;
  while (!bytes.empty()) {
    bytes.remove_prefix(htmlCharacterLength(bytes));
    ++characters;
  }
  return characters;
}

// A mark's label: in a lane below its row's bar, or inside the mark, or
// nowhere (the mark's title has it still).
struct Label {
  std::string text;  // as HTML text
  std::int32_t row = 0;
  std::int32_t x = 0;
  // Stays -1 for a label inside its mark and for one that found no room; label() tells the two
  // apart by `inside`.
  std::int32_t lane = -1;
  bool inside = false;
};

// The rows: which hold marks, how many lanes of labels each has, where each is.
class Layout {
 public:
  void use(std::int32_t position) { used_[static_cast<std::size_t>(rowOf(position))] = true; }
  void use(std::int32_t first, std::int32_t last) {
    // A range may cross rows, and each row it touches needs its full height.
    for (std::int32_t row = rowOf(first); row <= rowOf(last); ++row) used_[static_cast<std::size_t>(row)] = true;
  }
  // Puts `label` (of `characters`) under `position` in the first lane with
  // room, opening one while the row has fewer than `lanes`; leaves it
  // unplaced otherwise.
  void place(Label& label, std::int32_t position, std::size_t characters, std::size_t lanes) {
    const std::int32_t labelWidth = textWidth(characters);
    label.row = rowOf(position);
    // A label near the right end is moved left so that its text ends with the row. Ten characters
    // take 55 units, so at position 1020 the label starts at x 1021 instead of 1072.
    label.x = std::min(xOf(position), left + perRow - labelWidth);
    std::vector<std::int32_t>& ends = laneEnds_[static_cast<std::size_t>(label.row)];
    for (std::size_t lane = 0; lane < ends.size(); ++lane) {
      // Only the right end of a lane's last label is remembered, so labels should come from left
      // to right; a gap further left is not filled afterwards.
      if (ends[lane] + labelGap <= label.x) {
        ends[lane] = label.x + labelWidth;
        label.lane = static_cast<std::int32_t>(lane);
        return;
      }
    }
    // The limit stops new lanes only. A label may still have joined any lane that earlier labels
    // opened, even beyond this number.
    if (ends.size() >= lanes) return;
    label.lane = static_cast<std::int32_t>(ends.size());
    ends.push_back(label.x + labelWidth);
  }
  // Sets every row's place, once all are used and labelled.
  void finish() {
    // The rows are stacked from below the legend, so each top depends on the heights of all rows
    // before it. A use or place after this would not be seen in those heights.
    std::int32_t y = legendHeight;
    for (std::size_t row = 0; row < rowCount; ++row) {
      top_[row] = y;
      // A used row with two lanes takes 5 + 12 + 22 + 5 = 44 units, an empty one 5.
      y += used_[row] ? stripHeight + barHeight + static_cast<std::int32_t>(laneEnds_[row].size()) * laneHeight + rowGap
                      : thinRow;
    }
    height_ = y + rowGap;
  }

  bool used(std::int32_t row) const { return used_[static_cast<std::size_t>(row)]; }
  std::int32_t stripTop(std::int32_t row) const { return top_[static_cast<std::size_t>(row)]; }
  // An empty row has no image strip, so its bar begins at the row's top.
  std::int32_t barTop(std::int32_t row) const { return stripTop(row) + (used(row) ? stripHeight : 0); }
  // The empty row's bar is 4 units high, which leaves one unit as the gap to the next row.
  std::int32_t barBottom(std::int32_t row) const { return barTop(row) + (used(row) ? barHeight : thinRow - 1); }
  // The baseline of a label in `lane`.
  std::int32_t laneBaseline(std::int32_t row, std::int32_t lane) const {
    // The first lane's baseline is 9 units below the bar, the second's 20; the 2 units taken off
    // leave room for descenders.
    return barBottom(row) + (lane + 1) * laneHeight - 2;
  }
  std::int32_t height() const { return height_; }

 private:
  std::array<bool, rowCount> used_{};
  std::array<std::vector<std::int32_t>, rowCount> laneEnds_;
  std::array<std::int32_t, rowCount> top_{};
  std::int32_t height_ = 0;
};

void appendNumber(std::string& out, std::int64_t value) { appendHtmlNumber(out, value); }

// ` name="value"` for a coordinate (of up to 10 digits) or a count: the
// drawing's most frequent text, made in one piece.
void attribute(std::string& out, std::string_view name, std::int64_t value) {
  // The short path needs at most 22 bytes: a space, 8 of name, two signs, 10 digits and the
  // closing quote.
  char text[32];
  // Longer names, such as data-line, and values that are negative or beyond 32 bits would not suit
  // the buffer or writeDecimal's argument, so they are appended piece by piece.
  if (name.size() > 8 || value < 0 || value > 0xFFFFFFFF) {
    out += ' ';
    out += name;
    out += "=\"";
    appendNumber(out, value);
    out += '"';
    return;
  }
  text[0] = ' ';
  std::memcpy(text + 1, name.data(), name.size());
  char* at = text + 1 + name.size();
  *at++ = '=';
  *at++ = '"';
  at = writeDecimal(at, static_cast<std::uint32_t>(value));
  *at++ = '"';
  out.append(text, static_cast<std::size_t>(at - text));
}

void appendRect(std::string& out, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                std::string_view extra = {}) {
  out += "<rect";
  attribute(out, "x", x);
  attribute(out, "y", y);
  attribute(out, "width", w);
  attribute(out, "height", h);
  // `extra` goes in as raw attribute text and has to begin with its own space.
  out += extra;
  out += "/>";
}

void appendText(std::string& out, std::int32_t x, std::int32_t y, std::string_view htmlText,
                std::string_view className = {}) {
  out += "<text";
  if (!className.empty()) {
    out += " class=\"";
    out += className;
    out += '"';
  }
  attribute(out, "x", x);
  attribute(out, "y", y);
  out += '>';
  // The text is not escaped here; callers pass it as HTML text already.
  out += htmlText;
  out += "</text>";
}

// The point list of a polygon, pairs of coordinates.
void appendPolygon(std::string& out, std::initializer_list<std::int32_t> points) {
  out += "<polygon points=\"";
  bool first = true;
  for (const std::int32_t coordinate : points) {
    if (!first) out += ' ';
    first = false;
    appendNumber(out, coordinate);
  }
  out += "\"/>";
}

void appendLine(std::string& out, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                std::string_view className) {
  out += "<line class=\"";
  out += className;
  out += '"';
  attribute(out, "x1", x1);
  attribute(out, "y1", y1);
  attribute(out, "x2", x2);
  attribute(out, "y2", y2);
  out += "/>";
}

// Writes one map and is then done with. It keeps references to the output, the map and both
// callbacks, which must outlive it. `id_` begins every id and link target it writes, so maps on
// the same page need different ones.
class MapWriter {
 public:
  MapWriter(std::string& out, const StoreMap& map, std::string_view id,
            const std::function<bool(std::int32_t)>& lineShown, const std::function<void()>& markDone)
      : out_(out), map_(map), id_(id), lineShown_(lineShown), markDone_(markDone) {}

  // The layout comes first because the viewBox already needs the height. After that the order is
  // the stacking order, as SVG paints later elements over earlier ones: bars lie at the bottom and
  // fault crosses on top. `name` is appended as it is, so it must be HTML text.
  void write(std::string_view name) {
    lay();
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"map\" viewBox=\"0 0 ";
    appendNumber(out_, width);
    out_ += ' ';
    appendNumber(out_, layout_.height());
    out_ += "\" aria-labelledby=\"";
    out_ += id_;
    out_ += "-map-title\"><title id=\"";
    out_ += id_;
    out_ += "-map-title\">Memory map of ";
    out_ += name;
    out_ += ": the store ";
    appendAddress(out_, 0);
    out_ += "..";
    appendAddress(out_, MAXSTORE);
    out_ += ", ";
    appendNumber(out_, perRow);
    out_ += " positions a row</title>\n";
    definitions();
    legend();
    rows();
    freeTop();
    image();
    // Each label is found by its mark's index, as lay() filled these vectors in the map's order.
    for (std::size_t i = 0; i < map_.code().size(); ++i) code(map_.code()[i], codeLabels_[i]);
    for (const FixupMark& mark : map_.fixups()) fixup(mark);
    for (std::size_t i = 0; i < map_.entries().size(); ++i) entry(map_.entries()[i], entryLabels_[i]);
    load();
    for (std::size_t i = 0; i < map_.faults().size(); ++i) fault(map_.faults()[i], faultLabels_[i]);
    out_ += "</svg>";
  }

 private:
  // Which rows hold what, and where every label goes.
  void lay() {
    layout_.use(map_.loadAddress());
    layout_.use(firstFreePosition, MAXSTORE);
    // The image bounds mean something only for a file that loads; otherwise they are 0 and would
    // open the first row for nothing.
    if (map_.loads()) layout_.use(map_.imageFirst(), map_.imageLast());
    for (const CodeMark& mark : map_.code()) layout_.use(mark.first, mark.last);
    // A fix-up covers two positions, so one at 1023 uses rows 0 and 1. The limit keeps the second
    // position within the store.
    for (const FixupMark& mark : map_.fixups()) layout_.use(mark.position, std::min(mark.position + 1, MAXSTORE));
    for (const EntryMark& mark : map_.entries()) layout_.use(mark.position);
    for (const PlacedFault& fault : map_.faults()) layout_.use(fault.position);

    // The labels that every mark of their kind has first, left to right.
    entryLabels_.resize(map_.entries().size());
    // Both label vectors get their full size before pointers into them are collected; resizing
    // them later would leave those pointers dangling.
    faultLabels_.resize(map_.faults().size());
    struct Wanted {
      std::int32_t position;
      Label* label;
    };
    std::vector<Wanted> wanted;
    loadLabel_.text = "load ";
    appendAddress(loadLabel_.text, map_.loadAddress());
    wanted.push_back({map_.loadAddress(), &loadLabel_});
    freeLabel_.text = "kept free";
    wanted.push_back({firstFreePosition, &freeLabel_});
    for (std::size_t i = 0; i < map_.entries().size(); ++i) {
      const EntryMark& mark = map_.entries()[i];
      Label& label = entryLabels_[i];
      appendNumber(label.text, mark.number);
      label.text += ' ';
      // The name is an array of fixed size without a terminator, so it is taken by length. The
      // label drops the trailing spaces; the mark's title keeps them.
      std::string_view name(mark.name.data(), mark.name.size());
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      appendHtmlText(label.text, name);
      wanted.push_back({mark.position, &label});
    }
    for (std::size_t i = 0; i < map_.faults().size(); ++i) {
      const PlacedFault& fault = map_.faults()[i];
      Label& label = faultLabels_[i];
      label.text = diagnostics::rowOf(fault.code).name;
      if (fault.count > 1) {
        label.text += " \xC3\x97";  // ×
        appendNumber(label.text, fault.count);
      }
      wanted.push_back({fault.position, &label});
    }
    // A stable sort keeps the order of insertion at equal positions: the load address comes before
    // the free range, then entries, then faults, and the earlier one gets the upper lane.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted& a, const Wanted& b) { return a.position < b.position; });
    for (const Wanted& item : wanted) {
      // Without a limit on lanes none of these labels can be left out; the row grows instead.
      layout_.place(*item.label, item.position, charactersOf(item.label->text),
                    std::numeric_limits<std::size_t>::max());
    }

    // Each code record's line number: inside its mark where it fits, else
    // in a lane with room; a row of many short records opens only a few.
    codeLabels_.resize(map_.code().size());
    // Line numbers come after the other labels and take what room is left. They too run from left
    // to right, as the map keeps code marks in store order.
    for (std::size_t i = 0; i < map_.code().size(); ++i) {
      const CodeMark& mark = map_.code()[i];
      Label& label = codeLabels_[i];
      appendNumber(label.text, mark.line);
      // Only the part in the mark's first row can hold the label. A mark over 1000..1100 has 24
      // positions there, while a two-character number needs 11 + 3 = 14, so it goes inside.
      const std::int32_t inRow = std::min(mark.last, rowOf(mark.first) * perRow + perRow - 1) - mark.first + 1;
      if (inRow >= textWidth(label.text.size()) + 3) {
        label.inside = true;
        label.row = rowOf(mark.first);
        label.x = xOf(mark.first) + 2;
      } else {
        layout_.place(label, mark.first, label.text.size(), codeLanes);
      }
    }
    // This must follow the last placement, since the lanes opened so far decide the row heights.
    layout_.finish();
  }

  // These patterns are used by fill(), which builds the same ids. Their colours are left to the
  // class names.
  void definitions() {
    out_ += "<defs><pattern id=\"";
    out_ += id_;
    out_ += "-stripes\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\">"
            "<rect class=\"stripe-ground\" width=\"4\" height=\"4\"/><rect class=\"stripe\" width=\"2\" height=\"4\"/>"
            "</pattern><pattern id=\"";
    out_ += id_;
    out_ += "-hatch\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\">"
            "<rect class=\"hatch-ground\" width=\"4\" height=\"4\"/><path class=\"hatch\" d=\"M0 0L4 4M4 0L0 4\"/>"
            "</pattern></defs>\n";
  }

  // ` fill="url(#ID-NAME)"`
  std::string fill(std::string_view pattern) const {
    // The leading space lets the result serve as the extra text of appendRect.
    std::string text = " fill=\"url(#";
    text += id_;
    text += '-';
    text += pattern;
    text += ")\"";
    return text;
  }

  // A key to the marks' shapes: each one drawn as the map draws it, and named.
  void legend() {
    out_ += "<g class=\"legend\">";
    std::int32_t x = left;
    constexpr std::int32_t y = 8;
    // Writes the name beside the symbol just drawn and moves x on to the next one, so each symbol
    // must be drawn before its name. Five characters move x by 12 + 28 + 14 = 54 units.
    const auto name = [this, &x](std::string_view text) {
      appendText(out_, x + 12, y + 8, text);
      x += 12 + textWidth(charactersOf(text)) + 14;
    };
    out_ += "<g class=\"key code\">";
    appendRect(out_, x, y, 10, 10);
    out_ += "</g>";
    name("code record");
    out_ += "<g class=\"key code refused\">";
    appendRect(out_, x, y, 10, 10, fill("stripes"));
    out_ += "</g>";
    name("refused");
    out_ += "<g class=\"key code after-stop\">";
    appendRect(out_, x, y, 10, 10);
    out_ += "</g>";
    name("after the loader stops");
    out_ += "<g class=\"key fixup\">";
    appendPolygon(out_, {x + 1, y, x + 9, y, x + 5, y + 8});
    out_ += "</g>";
    name("fix-up");
    out_ += "<g class=\"key entry\">";
    appendPolygon(out_, {x + 5, y, x + 10, y + 5, x + 5, y + 10, x, y + 5});
    out_ += "</g>";
    name("procedure entry");
    out_ += "<g class=\"key load\">";
    appendLine(out_, x + 5, y - 2, x + 5, y + 11, "pin");
    out_ += "</g>";
    name("load address");
    out_ += "<g class=\"key image\">";
    appendRect(out_, x, y + 3, 10, 3);
    out_ += "</g>";
    name("image file");
    out_ += "<g class=\"key fault\">";
    cross(x + 5, y + 5);
    out_ += "</g>";
    name("fault");
    out_ += "<g class=\"key free\">";
    appendRect(out_, x, y, 10, 10, fill("hatch"));
    out_ += "</g>";
    name("kept free");
    out_ += "</g>\n";
  }

  void rows() {
    out_ += "<g class=\"rows\">";
    for (std::int32_t row = 0; row < rowCount; ++row) {
      const bool used = layout_.used(row);
      // Every row gets its bar, used or not, so that the whole store is visible behind the marks.
      appendRect(out_, left, layout_.barTop(row), perRow, used ? barHeight : thinRow - 1, " class=\"store\"");
      // Empty rows are only 5 units high and their addresses would run into each other, so just
      // one in 16 is labelled; used rows have room for theirs.
      if (used || row % 16 == 0) {
        std::string address;
        appendAddress(address, static_cast<std::int64_t>(row) * perRow);
        appendText(out_, 2, used ? layout_.barTop(row) + 9 : layout_.barBottom(row) + 2, address, "address");
      }
    }
    std::string last;
    appendAddress(last, MAXSTORE);
    appendText(out_, left + perRow - textWidth(last.size()), layout_.height() - 1, last, "address");
    out_ += "</g>\n";
  }

  // Opens a mark: a link to its line where the page shows it.
  void open(std::string_view kind, std::int32_t line, std::string_view states = {}, std::int32_t count = 0) {
    // A line that the page does not show gets a plain group, which avoids a link with no target.
    const bool linked = lineShown_(line);
    out_ += linked ? "<a href=\"#" : "<g";
    if (linked) {
      out_ += id_;
      out_ += "-l";
      appendNumber(out_, line);
      out_ += '"';
    }
    out_ += " class=\"mark ";
    out_ += kind;
    out_ += states;
    out_ += '"';
    attribute(out_, "data-line", line);
    if (count > 0) attribute(out_, "data-count", count);
    out_ += "><title>";
    // close() must end the same element that was opened here. One flag is enough because marks are
    // never nested: open, the title's words, closeTitle, the shapes, then close.
    linked_ = linked;
  }
  void closeTitle() { out_ += "</title>"; }
  void close() {
    out_ += linked_ ? "</a>\n" : "</g>\n";
    // The callback may be empty. It runs when a mark's element is complete in the output; the free
    // range, the image and the load address do not pass through here and do not call it.
    if (markDone_) markDone_();
  }

  // Each class begins with a space because it is appended directly to the mark's kind.
  static std::string_view stateClass(MarkState state) {
    switch (state) {
      case MarkState::applied: return "";
      case MarkState::refused: return " refused";
      case MarkState::afterStop: return " after-stop";
    }
    return "";
  }
  void appendStateWords(MarkState state) {
    if (state == MarkState::refused) out_ += ", refused: the loader stops here";
    if (state == MarkState::afterStop) out_ += ", after the loader stops";
  }
  void appendLineWords(std::int32_t line) {
    out_ += "line ";
    appendNumber(out_, line);
    out_ += ": ";
  }

  void freeTop() {
    const std::int32_t row = rowOf(firstFreePosition);
    out_ += "<g class=\"mark free\"><title>";
    appendAddress(out_, firstFreePosition);
    out_ += "..";
    appendAddress(out_, MAXSTORE);
    out_ += ": the ";
    appendNumber(out_, MAXSTORE - firstFreePosition + 1);
    out_ += " store positions the loader keeps free; PC may be at most ";
    appendAddress(out_, maxCodePc);
    out_ += "</title>";
    // One rectangle is enough only while the free range lies within a single row; a range across
    // rows would need span().
    appendRect(out_, xOf(firstFreePosition), layout_.barTop(row), MAXSTORE - firstFreePosition + 1, barHeight,
               fill("hatch"));
    label(freeLabel_, xOf(firstFreePosition));
    out_ += "</g>\n";
  }

  void image() {
    // Without a loaded file there is no image to draw, and lay() reserved no row for it.
    if (!map_.loads()) return;
    out_ += "<g class=\"mark image\"><title>the image file: ";
    appendAddress(out_, map_.imageFirst());
    out_ += "..";
    appendAddress(out_, map_.imageLast());
    out_ += " (";
    appendNumber(out_, map_.imageLast() - map_.imageFirst() + 1);
    out_ += map_.imageLast() == map_.imageFirst() ? " byte)" : " bytes)";
    out_ += "</title>";
    span(map_.imageFirst(), map_.imageLast(), [this](std::int32_t row, std::int32_t x, std::int32_t w) {
      // One unit is left free above and below, so the strip is 3 units high and does not touch the
      // bar.
      appendRect(out_, x, layout_.stripTop(row) + 1, w, stripHeight - 2);
    });
    out_ += "</g>\n";
  }

  // Calls `draw(row, x, width)` for each row's piece of first..last.
  template <class Draw>
  void span(std::int32_t first, std::int32_t last, Draw&& draw) {
    // For 1000..2100 the pieces are 24 wide at x 1052, 1024 wide at x 52, and 53 wide at x 52.
    for (std::int32_t row = rowOf(first); row <= rowOf(last); ++row) {
      const std::int32_t from = std::max(first, row * perRow);
      const std::int32_t to = std::min(last, row * perRow + perRow - 1);
      // A single position at the row's end is widened by one unit into the right margin.
      draw(row, xOf(from), std::max(to - from + 1, minimumWidth));
    }
  }

  void code(const CodeMark& mark, const Label& codeLabel) {
    std::string states(stateClass(mark.state));
    if (mark.faulty) states += " faulty";
    open("code", mark.line, states);
    appendLineWords(mark.line);
    out_ += "code ";
    appendAddress(out_, mark.first);
    if (mark.last > mark.first) {
      out_ += "..";
      appendAddress(out_, mark.last);
    }
    out_ += " (";
    appendNumber(out_, mark.last - mark.first + 1);
    out_ += mark.last == mark.first ? " byte" : " bytes";
    out_ += mark.reachesPast ? " in the store, and more past it)" : ")";
    appendStateWords(mark.state);
    // A refused mark already tells of its refusal, so the fault is added only for records after
    // the stop.
    if (mark.faulty && mark.state == MarkState::afterStop) out_ += ", with a fault";
    closeTitle();
    // Only a refused record carries its own fill; the others are coloured through their classes.
    const std::string pattern = mark.state == MarkState::refused ? fill("stripes") : std::string();
    span(mark.first, mark.last, [this, &pattern](std::int32_t row, std::int32_t x, std::int32_t w) {
      appendRect(out_, x, layout_.barTop(row), w, barHeight, pattern);
    });
    label(codeLabel, xOf(mark.first));
    close();
  }

  void fixup(const FixupMark& mark) {
    std::string states(stateClass(mark.state));
    if (mark.faulty) states += " faulty";
    open("fixup", mark.line, states, mark.count);
    // The mark stands for all fix-ups of its position, so several are told as a range of lines
    // with the value of the last.
    if (mark.count == 1) {
      appendLineWords(mark.line);
      out_ += "fix-up $";
    } else {
      out_ += "lines ";
      appendNumber(out_, mark.line);
      out_ += "..";
      appendNumber(out_, mark.lastLine);
      out_ += ": ";
      appendNumber(out_, mark.count);
      out_ += " fix-ups, the last one's $";
    }
    // The high byte comes first: 0x12 and 0x34 give 1234. The product is computed as int, so it
    // cannot overflow a byte.
    const auto value = upperHexDigits<4>(static_cast<std::uint64_t>(mark.high * 256 + mark.low));
    out_.append(value.data(), value.size());
    out_ += " at ";
    appendAddress(out_, mark.position);
    out_ += "..";
    appendAddress(out_, mark.position + 1);
    appendStateWords(mark.state);
    closeTitle();
    const std::int32_t row = rowOf(mark.position);
    // One unit to the right is the border between the two bytes, and the triangle's tip points at
    // it.
    const std::int32_t x = xOf(mark.position) + 1;
    const std::int32_t y = layout_.barTop(row);
    appendPolygon(out_, {x - 4, y, x + 4, y, x, y + 8});
    close();
  }

  void entry(const EntryMark& mark, const Label& entryLabel) {
    open("entry", mark.line, stateClass(mark.state));
    appendLineWords(mark.line);
    out_ += "procedure ";
    appendNumber(out_, mark.number);
    out_ += " \xE2\x80\x9C";  // “
    appendHtmlText(out_, std::string_view(mark.name.data(), mark.name.size()));
    out_ += "\xE2\x80\x9D at ";  // ”
    appendAddress(out_, mark.address);
    // The two differ only when the address was cut to the store's last position, so the title
    // gives both.
    if (mark.address != mark.position) {
      out_ += ", past the store, marked at its edge ";
      appendAddress(out_, mark.position);
    }
    appendStateWords(mark.state);
    closeTitle();
    const std::int32_t row = rowOf(mark.position);
    const std::int32_t x = xOf(mark.position);
    // The diamond's centre is 5 units above the bar's lower edge, so its bottom tip just meets the
    // edge.
    const std::int32_t y = layout_.barTop(row) + barHeight - 5;
    appendPolygon(out_, {x, y - 5, x + 5, y, x, y + 5, x - 5, y});
    label(entryLabel, x);
    close();
  }

  void load() {
    out_ += "<g class=\"mark load\"><title>the load address ";
    appendAddress(out_, map_.loadAddress());
    out_ += "</title>";
    const std::int32_t row = rowOf(map_.loadAddress());
    const std::int32_t x = xOf(map_.loadAddress());
    // The pin runs through the image strip and the bar, 17 units in all, so it shows above code
    // that covers the same position.
    appendLine(out_, x, layout_.stripTop(row), x, layout_.barBottom(row), "pin");
    label(loadLabel_, x);
    out_ += "</g>\n";
  }

  void cross(std::int32_t x, std::int32_t y) {
    // The halo is drawn first and the stroke over the same path, which lets the cross stand out
    // from whatever lies under it.
    for (const std::string_view className : {"halo", "stroke"}) {
      out_ += "<path class=\"";
      out_ += className;
      out_ += "\" d=\"M";
      appendNumber(out_, x - 4);
      out_ += ' ';
      appendNumber(out_, y - 4);
      out_ += "l8 8m0 -8l-8 8\"/>";
    }
  }

  void fault(const PlacedFault& placed, const Label& faultLabel) {
    const diagnostics::DiagnosticRow& name = diagnostics::rowOf(placed.code);
    const bool error = name.severity == Severity::error;
    open("fault", placed.line, error ? " error" : " warning");
    appendLineWords(placed.line);
    appendHtmlText(out_, name.description);
    out_ += " [";
    out_ += name.name;
    out_ += ']';
    if (placed.count > 1) {
      out_ += ", ";
      appendNumber(out_, placed.count);
      out_ += " records, the first on this line";
    }
    // A fault past the store has lost its own position, which place() cut to the edge, so only the
    // edge is named.
    if (placed.atEdge) {
      out_ += "; past the store, marked at its edge ";
      appendAddress(out_, MAXSTORE);
    } else {
      out_ += "; at ";
      appendAddress(out_, placed.position);
    }
    if (placed.afterStop) out_ += ", after the loader stops";
    closeTitle();
    const std::int32_t row = rowOf(placed.position);
    const std::int32_t x = xOf(placed.position);
    // The cross is centred in the bar, 6 units below its top.
    cross(x, layout_.barTop(row) + barHeight / 2);
    label(faultLabel, x);
    close();
  }

  // A mark's label, with a line from the mark down to it where it lies in a lane.
  void label(const Label& placed, std::int32_t markX) {
    if (placed.inside) {
      appendText(out_, placed.x, layout_.barTop(placed.row) + 9, placed.text, "inside");
      return;
    }
    // No lane was free for this label; the mark's title still gives its line.
    if (placed.lane < 0) return;
    const std::int32_t baseline = layout_.laneBaseline(placed.row, placed.lane);
    // A label in the first lane directly below its mark needs no line. One in a deeper lane, or
    // moved left at the row's end, is joined to its mark.
    if (placed.lane > 0 || placed.x != markX) {
      appendLine(out_, markX, layout_.barBottom(placed.row), placed.x, baseline - 8, "leader");
    }
    appendText(out_, placed.x, baseline, placed.text);
  }

  std::string& out_;
  const StoreMap& map_;
  std::string_view id_;
  const std::function<bool(std::int32_t)>& lineShown_;
  const std::function<void()>& markDone_;
  Layout layout_;
  std::vector<Label> codeLabels_;
  std::vector<Label> entryLabels_;
  std::vector<Label> faultLabels_;
  Label loadLabel_;
  Label freeLabel_;
  bool linked_ = false;
};

}  // namespace

void appendStoreMapSvg(std::string& out, const StoreMap& map, std::string_view id, std::string_view name,
                       const std::function<bool(std::int32_t)>& lineShown, const std::function<void()>& markDone) {
  // The writer lasts for this one statement, so the references it holds to the arguments stay
  // valid throughout.
  MapWriter(out, map, id, lineShown, markDone).write(name);
}

}  // namespace halvorn::checker
