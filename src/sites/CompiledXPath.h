#pragma once
// A rules file's XPath as libxml2 compiled it. libxml2 writes into a
// compiled expression while it evaluates one (it keeps the functions it has
// looked up), so the threads that read pages with the same rules take turns.
#include <memory>
#include <mutex>
#include <string_view>

#include <libxml/xpath.h>

#include "sites/SiteRules.h"

namespace quillmere {

class CompiledXPath {
 public:
  // Null when libxml2 does not compile it.
  static std::shared_ptr<const CompiledXPath> Compile(std::string_view text);
  explicit CompiledXPath(xmlXPathCompExprPtr expression) : expression_(expression) {}
  ~CompiledXPath();
  CompiledXPath(const CompiledXPath&) = delete;
  CompiledXPath& operator=(const CompiledXPath&) = delete;

  // The result with context's node as the context node; the caller frees it.
  // Null when the evaluation fails.
  xmlXPathObjectPtr Evaluate(xmlXPathContextPtr context) const;

 private:
  xmlXPathCompExprPtr expression_;
  mutable std::mutex evaluating_;
};

}  // namespace quillmere
