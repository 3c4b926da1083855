#include "site/ConditionalRequest.h"

namespace quillmere {

PageValidators ValidatorsOf(const FetchResult& page) { return {page.etag, page.lastModified}; }

std::vector<std::string> ConditionalHeaders(const PageValidators& validators) {
  std::vector<std::string> lines;
  if (!validators.etag.empty()) lines.push_back("If-None-Match: " + validators.etag);
  if (!validators.lastModified.empty()) lines.push_back("If-Modified-Since: " + validators.lastModified);
  return lines;
}

}  // namespace quillmere
