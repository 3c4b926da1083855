#include "sites/CompiledXPath.h"

#include <string>

#include "sites/Libxml.h"

namespace quillmere {
namespace {

void IgnoreXPathError(void*, xmlErrorPtr) {}

}  // namespace

std::shared_ptr<const CompiledXPath> CompiledXPath::Compile(std::string_view text) {
  // libxml2 reads the expression up to a NUL; one inside would make it
  // compile something other than what the file says.
  if (text.empty() || text.find('\0') != std::string_view::npos) return nullptr;
  UseLibxmlQuietly();
  // A context of its own, so that a compile error goes to the handler set
  // on it and not to standard error.
  const xmlXPathContextPtr context = xmlXPathNewContext(nullptr);
  if (context == nullptr) return nullptr;
  context->error = IgnoreXPathError;
  const std::string source(text);
  const xmlXPathCompExprPtr expression = xmlXPathCtxtCompile(context, BAD_CAST source.c_str());
  xmlXPathFreeContext(context);
  if (expression == nullptr) return nullptr;
  return std::make_shared<const CompiledXPath>(expression);
}

CompiledXPath::~CompiledXPath() { xmlXPathFreeCompExpr(expression_); }

xmlXPathObjectPtr CompiledXPath::Evaluate(xmlXPathContextPtr context) const {
  const std::lock_guard lock(evaluating_);
  return xmlXPathCompiledEval(expression_, context);
}

}  // namespace quillmere
