#include "sites/HtmlDocument.h"

#include <climits>
#include <cmath>

#include <libxml/tree.h>
#include <libxml/xpathInternals.h>

#include "sites/CompiledXPath.h"
#include "sites/Libxml.h"

namespace quillmere {
namespace {

// No network, no errors printed, no DTD added; the page's own charset
// declaration ignored, the text being UTF-8 already.
constexpr int ParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                             HTML_PARSE_NODEFDTD | HTML_PARSE_COMPACT | HTML_PARSE_IGNORE_ENC;

// About a second of work: an XPath that would take longer on a page (a
// user's, or one the page makes costly) fails instead.
constexpr unsigned long XPathOperationLimit = 20'000'000;

void IgnoreXPathError(void*, xmlErrorPtr) {}

std::string StringValue(xmlXPathObjectPtr result) {
  xmlChar* text = xmlXPathCastToString(result);
  if (text == nullptr) return {};
  std::string value(reinterpret_cast<const char*>(text));
  xmlFree(text);
  return value;
}

}  // namespace

HtmlDocument::HtmlDocument(std::string_view utf8) : document_(nullptr), context_(nullptr) {
  UseLibxmlQuietly();
  const int size = utf8.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(utf8.size());
  if (size == 0) return;
  document_ = htmlReadMemory(utf8.data(), size, nullptr, "UTF-8", ParseOptions);
  if (document_ == nullptr) return;
  context_ = xmlXPathNewContext(document_);
  if (context_ == nullptr) return;
  context_->error = IgnoreXPathError;
  context_->opLimit = XPathOperationLimit;
  xmlXPathContextSetCache(context_, 1, -1, 0);
}

HtmlDocument::~HtmlDocument() {
  if (context_ != nullptr) xmlXPathFreeContext(context_);
  if (document_ != nullptr) xmlFreeDoc(document_);
}

XPathFinding HtmlDocument::Find(const RulesXPath& xpath, xmlNodePtr context) const {
  XPathFinding finding;
  if (!xpath.compiled || context_ == nullptr || context == nullptr) return finding;
  context_->node = context;
  context_->opCount = 0;
  const xmlXPathObjectPtr result = xpath.compiled->Evaluate(context_);
  if (result == nullptr) return finding;
  if (result->type == XPATH_NODESET) {
    if (result->nodesetval != nullptr)
      finding.nodes.assign(result->nodesetval->nodeTab, result->nodesetval->nodeTab + result->nodesetval->nodeNr);
  } else {
    finding.isNodes = false;
    // A number that is no number (count() is never one, but 0 div 0 is)
    // and false both find nothing.
    if (!(result->type == XPATH_NUMBER && std::isnan(result->floatval)) &&
        !(result->type == XPATH_BOOLEAN && result->boolval == 0))
      finding.value = StringValue(result);
  }
  xmlXPathFreeObject(result);
  return finding;
}

void HtmlDocument::Remove(const RulesXPath& xpath) {
  std::vector<xmlNodePtr> taken;
  for (const xmlNodePtr node : Find(xpath, Root()).nodes) {
    // An XPath's namespace nodes are copies, the document is the tree.
    if (node->type == XML_NAMESPACE_DECL || node->type == XML_DOCUMENT_NODE ||
        node->type == XML_HTML_DOCUMENT_NODE)
      continue;
    xmlUnlinkNode(node);
    taken.push_back(node);
  }
  // Freed only once all are out: a node inside another that was selected
  // too is out of it by then, so nothing is freed twice.
  for (const xmlNodePtr node : taken) xmlFreeNode(node);
}

}  // namespace quillmere
