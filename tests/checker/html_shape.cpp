/*
 * Parses a page in three passes that share one cursor: the bytes are checked first, then the
 * markup is read into a tree with a stack of open elements, and last the finished tree is checked
 * for its frame, ids and links. The first fault ends the work and is kept with its byte position.
 * Helpers that return a value report failure through the shared fault string, so their callers
 * test it before using the result. The queries at the end walk a tree depth first and return
 * pointers into it, which hold only while the tree is neither changed nor destroyed.
 */
#include "checker/html_shape.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace halvorn::testing {

namespace {

// Compared byte for byte, line feed included, so another letter case or a CR LF ending is refused.
constexpr std::string_view doctype = "<!DOCTYPE html>\n";

bool isVoid(std::string_view name) {
  for (const std::string_view voidName : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                                          "source", "track", "wbr"}) {
    if (name == voidName) return true;
  }
  return false;
}
bool isRawText(std::string_view name) { return name == "style" || name == "script"; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The colon admits names such as xlink:href. Element and attribute names both go by this rule, and
// both must begin with a letter.
bool isNameCharacter(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':'; }

// The code point of the UTF-8 sequence at `at`, moving past it; -1 where
// the bytes are no UTF-8 (overlong forms and surrogates included).
std::int32_t decodeUtf8(std::string_view text, std::size_t& at) {
  // The lead byte fixes the length. 0xC0, 0xC1 and everything from 0xF5 up begin no UTF-8
  // sequence, and neither do the continuation bytes 0x80 to 0xBF, so all of them give length 0.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4    ? 4
                                                                     : 0;
  if (length == 0 || at + length > text.size()) return -1;
  // The mask keeps the payload bits of the lead byte: for length 2 it is 0xFF >> 3 = 0x1F. The
  // bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
  std::int32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return -1;
    point = (point << 6) | (next & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong. On each failure `at` stays where it was.
  const std::int32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return -1;
  at += length;
  return point;
}

// Carriage return counts as a control here, so a page with CR LF line ends is refused. The mask
// finds the last two code points of each plane: 0x1FFFF & 0xFFFE is 0xFFFE.
bool forbidden(std::int32_t point) {
  const bool control = (point < 0x20 && point != '\t' && point != '\n') || (point >= 0x7F && point <= 0x9F);
  const bool noncharacter = (point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE;
  return control || noncharacter;
}

// Does not check `point`: the caller must have excluded surrogates and values past 0x10FFFF, as
// reference() does. 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view page) : page_(page) {}

  // On a fault the tree holds what was read up to there, so callers should look at `fault` before
  // they rely on `document`.
  HtmlShape read() {
    HtmlShape shape;
    if (!wholeText() || !expect(doctype)) {
      shape.fault = fault_;
      return shape;
    }
    // Pointers into the `children` vectors. They stay good because nodes are added only to the
    // innermost open element: the vector that holds an open element cannot grow until that element
    // is popped. The document at the bottom is never popped.
    std::vector<HtmlNode*> open{&shape.document};
    while (fault_.empty() && at_ < page_.size()) {
      HtmlNode& parent = *open.back();
      if (page_.substr(at_, 2) == "</") {
        endTag(open);
      } else if (page_[at_] == '<') {
        startTag(open, parent);
      } else {
        text(parent);
      }
    }
    if (fault_.empty() && open.size() > 1) fail("<" + open.back()->name + "> is never closed");
    if (fault_.empty()) whole(shape.document);
    shape.fault = fault_;
    return shape;
  }

 private:
  // Keeps the first fault only, since later ones may merely follow from it. Returns false so that
  // a caller can fail and return in one statement.
  bool fail(const std::string& why) {
    if (fault_.empty()) fault_ = why + " at byte " + std::to_string(at_);
    return false;
  }
  bool expect(std::string_view text) {
    if (page_.substr(at_, text.size()) != text) return fail("expected \"" + std::string(text) + "\"");
    at_ += text.size();
    return true;
  }
  // The page as a whole: UTF-8 with no character that HTML forbids.
  bool wholeText() {
    std::size_t at = 0;
    while (at < page_.size()) {
      const std::size_t start = at;
      const std::int32_t point = decodeUtf8(page_, at);
      // Puts the cursor at the start of the sequence just decoded, so that a fault names the byte
      // where the character begins and not the one after it.
      at_ = start;
      if (point < 0) return fail("bytes that are no UTF-8");
      if (forbidden(point)) return fail("character U+" + std::to_string(point) + " (decimal), which HTML forbids");
    }
    at_ = 0;
    return true;
  }

  // An empty result means that a fault was set. Letter case is kept, so <BR> is not taken for the
  // void element br.
  std::string name() {
    const std::size_t start = at_;
    if (at_ >= page_.size() || !isLetter(page_[at_])) {
      fail("a name expected");
      return {};
    }
    while (at_ < page_.size() && isNameCharacter(page_[at_])) ++at_;
    return std::string(page_.substr(start, at_ - start));
  }

  // A character reference at `at_` ('&'), resolved into `out`.
  bool reference(std::string& out) {
    const std::size_t end = page_.find(';', at_);
    // Allows at most nine characters between '&' and ';', enough for "#1114111", the highest code
    // point in decimal. The bound also keeps a stray '&' from pairing with a distant semicolon.
    if (end == std::string_view::npos || end - at_ > 10) return fail("an '&' that starts no character reference");
    const std::string_view body = page_.substr(at_ + 1, end - at_ - 1);
    std::int64_t point = -1;
    if (body == "amp") point = '&';
    if (body == "lt") point = '<';
    if (body == "gt") point = '>';
    if (body == "quot") point = '"';
    if (body == "apos") point = '\'';
    if (body.size() >= 2 && body[0] == '#') {
      const bool hex = body[1] == 'x';
      const std::string_view digits = body.substr(hex ? 2 : 1);
      point = digits.empty() ? -1 : 0;
      for (const char c : digits) {
        const int value = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        // Stopping once the value has passed the last code point keeps the multiplication from
        // growing without bound. The final digit can still carry it past, hence the second test
        // after the loop. For "#xe9" the steps are 14, then 14 * 16 + 9 = 233. Only a lower-case
        // 'x' and lower-case hex digits are accepted.
        if (value < 0 || point > 0x10FFFF) {
          point = -1;
          break;
        }
        point = point * (hex ? 16 : 10) + value;
      }
      // A reference may not bring in what wholeText() refuses as a raw byte: "&#0;" fails here
      // just as a NUL in the page does.
      if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) || (point >= 0 && forbidden(static_cast<std::int32_t>(point)))) {
        point = -1;
      }
    }
    if (point < 0) return fail("an unknown character reference &" + std::string(body) + ";");
    appendUtf8(out, static_cast<std::uint32_t>(point));
    at_ = end + 1;
    return true;
  }

  // Collects the run up to the next '<' or the end of the page into one node. read() calls it only
  // at some other character, so the node it adds is not empty.
  void text(HtmlNode& parent) {
    HtmlNode node;
    while (at_ < page_.size() && page_[at_] != '<') {
      const char c = page_[at_];
      if (c == '>') {
        fail("a raw '>' in text");
        return;
      }
      if (c == '&') {
        if (!reference(node.text)) return;
        continue;
      }
      node.text += c;
      ++at_;
    }
    parent.children.push_back(std::move(node));
  }

  void startTag(std::vector<HtmlNode*>& open, HtmlNode& parent) {
    ++at_;
    HtmlNode element;
    element.name = name();
    if (!fault_.empty()) return;
    // Counts the <svg> tag itself as inside, so <svg/> is accepted. Inside SVG the list of void
    // elements does not apply: an element there ends with "/>" or with an end tag.
    const bool inSvg = element.name == "svg" ||
                       std::any_of(open.begin(), open.end(), [](const HtmlNode* node) { return node->name == "svg"; });
    while (fault_.empty()) {
      if (page_.substr(at_, 1) == ">") {
        ++at_;
        break;
      }
      if (page_.substr(at_, 2) == "/>") {
        if (!inSvg) {
          fail("a self-closing <" + element.name + "/> outside SVG");
          return;
        }
        at_ += 2;
        parent.children.push_back(std::move(element));
        return;
      }
      // Exactly one space goes before each attribute and none before the closing '>': in "<br >"
      // the space is taken and then a name is missed.
      if (!expect(" ")) return;
      std::string attribute = name();
      if (!fault_.empty() || !expect("=\"")) return;
      std::string value;
      while (at_ < page_.size() && page_[at_] != '"') {
        const char c = page_[at_];
        if (c == '<' || c == '>') {
          fail("a raw '<' or '>' in the value of " + attribute);
          return;
        }
        if (c == '&') {
          if (!reference(value)) return;
          continue;
        }
        value += c;
        ++at_;
      }
      if (!expect("\"")) return;
      // Must come before the moves below, which empty `attribute`.
      if (element.attribute(attribute) != nullptr) {
        fail("attribute " + attribute + " twice");
        return;
      }
      element.attributes.emplace_back(std::move(attribute), std::move(value));
    }
    if (!fault_.empty()) return;
    if (!inSvg && isVoid(element.name)) {
      parent.children.push_back(std::move(element));
      return;
    }
    if (isRawText(element.name)) {
      const std::string end = "</" + element.name + ">";
      const std::size_t found = page_.find(end, at_);
      if (found == std::string_view::npos) {
        fail("<" + element.name + "> is never closed");
        return;
      }
      HtmlNode content;
      // Style and script text is copied as it stands, with no references resolved and '<' allowed.
      // It ends at the first matching end tag, even one inside a string literal. An empty element
      // still gets an empty text node.
      content.text = std::string(page_.substr(at_, found - at_));
      element.children.push_back(std::move(content));
      at_ = found + end.size();
      parent.children.push_back(std::move(element));
      return;
    }
    parent.children.push_back(std::move(element));
    open.push_back(&parent.children.back());
  }

  void endTag(std::vector<HtmlNode*>& open) {
    at_ += 2;
    const std::string closed = name();
    if (!fault_.empty() || !expect(">")) return;
    // A size of 1 means that only the document is left. Elements must close innermost first:
    // "<b><i></b>" fails because <i> is on top.
    if (open.size() == 1 || open.back()->name != closed) {
      fail("</" + closed + "> closes " + (open.size() == 1 ? std::string("nothing") : "<" + open.back()->name + ">"));
      return;
    }
    open.pop_back();
  }

  // What holds for the page as a whole: its frame, unique ids, every
  // reference to an id resolved.
  void whole(const HtmlNode& document) {
    // Faults found from here on concern the whole tree, so they are all reported at the page's
    // length.
    at_ = page_.size();
    std::vector<const HtmlNode*> elements;
    for (const HtmlNode& child : document.children) {
      // Spaces and line feeds around <html> are passed over. Other text at the top level is kept,
      // and then makes the test below fail.
      if (child.name.empty() && child.text.find_first_not_of(" \n") == std::string::npos) continue;
      elements.push_back(&child);
    }
    if (elements.size() != 1 || elements[0]->name != "html") {
      fail("the page is not one <html> element");
      return;
    }
    const std::vector<const HtmlNode*> frame = elements[0]->find([](const HtmlNode& node) {
      return node.name == "head" || node.name == "body" || node.name == "title";
    });
    if (frame.size() < 3) {
      fail("the page lacks <head>, <title> or <body>");
      return;
    }
    std::set<std::string> ids;
    // All ids are gathered before a link is looked up, so that a link may point forward to an
    // element later in the page.
    const std::vector<const HtmlNode*> all = document.find([](const HtmlNode& node) { return !node.name.empty(); });
    for (const HtmlNode* element : all) {
      const std::string* id = element->attribute("id");
      if (id != nullptr && !ids.insert(*id).second) {
        fail("the id \"" + *id + "\" twice");
        return;
      }
    }
    for (const HtmlNode* element : all) {
      const std::string* href = element->attribute("href");
      // Applies to href on any element, so a stylesheet or an outside address is refused too: the
      // page may refer only to itself.
      if (href != nullptr && (!href->starts_with("#") || ids.count(href->substr(1)) == 0)) {
        fail("a link to \"" + *href + "\", which is no id of the page");
        return;
      }
      const std::string* labelled = element->attribute("aria-labelledby");
      if (labelled != nullptr && ids.count(*labelled) == 0) {
        fail("aria-labelledby \"" + *labelled + "\", which is no id of the page");
        return;
      }
    }
  }

  std::string_view page_;
  std::size_t at_ = 0;
  std::string fault_;
};

// Adds a parent before its children, which gives document order. Text nodes are skipped, so `want`
// sees elements only.
void collect(const HtmlNode& node, const std::function<bool(const HtmlNode&)>& want,
             std::vector<const HtmlNode*>& found) {
  for (const HtmlNode& child : node.children) {
    if (child.name.empty()) continue;
    if (want(child)) found.push_back(&child);
    collect(child, want, found);
  }
}

}  // namespace

const std::string* HtmlNode::attribute(std::string_view wanted) const {
  for (const auto& [key, value] : attributes) {
    if (key == wanted) return &value;
  }
  return nullptr;
}

bool HtmlNode::hasClass(std::string_view word) const {
  const std::string* classes = attribute("class");
  if (classes == nullptr) return false;
  std::string_view rest = *classes;
  // Cuts the value at single spaces and compares whole words: in "a bc" the word "bc" is found on
  // the second turn, while "b" is not found at all. Two spaces in a row yield an empty word
  // between them.
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    if (rest.substr(0, space) == word) return true;
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return false;
}

std::string HtmlNode::allText() const {
  std::string all = text;
  for (const HtmlNode& child : children) all += child.allText();
  return all;
}

std::vector<const HtmlNode*> HtmlNode::find(const std::function<bool(const HtmlNode&)>& want) const {
  std::vector<const HtmlNode*> found;
  collect(*this, want, found);
  return found;
}

// An empty list of words matches every element, since all_of holds for an empty range.
std::vector<const HtmlNode*> HtmlNode::withClasses(std::initializer_list<std::string_view> words) const {
  return find([&words](const HtmlNode& node) {
    return std::all_of(words.begin(), words.end(), [&node](std::string_view word) { return node.hasClass(word); });
  });
}

// The tree holds its own strings, so the result may outlive the bytes behind `page`.
HtmlShape readHtmlPage(std::string_view page) { return Reader(page).read(); }

}  // namespace halvorn::testing
