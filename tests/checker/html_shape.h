// A strict reader of the checker's HTML page, for the tests and the fuzz
// targets: it takes the page apart into elements and text, and refuses
// what a browser would have to repair or could misread. Stricter than HTML
// itself: valid UTF-8 with no character that HTML forbids (controls but tab
// and line feed, noncharacters), every attribute value in double quotes,
// every '&' a character reference, no raw '<' or '>' in text or values,
// every element closed in order (the void ones of HTML excepted, and inside
// <svg> the XML forms only), unique ids, and every "#id" link and
// aria-labelledby naming one of them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvorn::testing {

// An element, or a run of text (name empty) with its references resolved.
struct HtmlNode {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // values with references resolved
  std::vector<HtmlNode> children;
  std::string text;

  // The value of attribute `attribute`, or null.
  const std::string* attribute(std::string_view attribute) const;
  // True when the class attribute holds `word` among its words.
  bool hasClass(std::string_view word) const;
  // The text of the node and of all inside it, in order.
  std::string allText() const;
  // Every element inside (not the node itself) for which `want` holds, in document order.
  std::vector<const HtmlNode*> find(const std::function<bool(const HtmlNode&)>& want) const;
  // Every element inside with the class words `words` (all of them).
  std::vector<const HtmlNode*> withClasses(std::initializer_list<std::string_view> words) const;
};

struct HtmlShape {
  HtmlNode document;  // its one child the <html> element
  std::string fault;  // empty when the page is well-formed: else what is wrong, and where
};

HtmlShape readHtmlPage(std::string_view page);

}  // namespace halvorn::testing
