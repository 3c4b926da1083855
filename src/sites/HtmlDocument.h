#pragma once
// A page as libxml2's HTML parser builds it, read by a rules file's XPaths.
// The parser is told the text is UTF-8 (the page is decoded beforehand), so
// a <meta> charset in it changes nothing.
#include <string>
#include <string_view>
#include <vector>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include "sites/SiteRules.h"

namespace quillmere {

// What an XPath gave: the nodes it selected, or, for an expression of
// another type (string(), count(), a comparison), its string value.
struct XPathFinding {
  bool isNodes = true;
  std::vector<xmlNodePtr> nodes;
  std::string value;
  bool Found() const { return isNodes ? !nodes.empty() : !value.empty(); }
};

class HtmlDocument {
 public:
  explicit HtmlDocument(std::string_view utf8);
  ~HtmlDocument();
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  // The document itself, the context of every XPath that is not relative to
  // an item. Null when libxml2 built nothing (an empty page).
  xmlNodePtr Root() const { return reinterpret_cast<xmlNodePtr>(document_); }

  // Nothing found for an absent XPath, a null context or a failed evaluation.
  XPathFinding Find(const RulesXPath& xpath, xmlNodePtr context) const;

  // Every node the XPath selects taken out of the page (the document itself
  // and what is no part of the tree excepted).
  void Remove(const RulesXPath& xpath);

 private:
  htmlDocPtr document_;
  xmlXPathContextPtr context_;
};

}  // namespace quillmere
