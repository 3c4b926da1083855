#pragma once
// Asking for a page only if it changed: the validators a site gave a page
// (ETag, Last-Modified) sent back with the next request for it, which the
// site answers with 304 (Not Modified) and no body when the page is as it was.
#include <string>
#include <vector>

#include "site/PageFetcher.h"

namespace quillmere {

struct PageValidators {
  std::string etag, lastModified;  // as the site sent them; empty when it sent none
  bool Empty() const { return etag.empty() && lastModified.empty(); }
  bool operator==(const PageValidators&) const = default;
};

// The validators of a fetched page.
PageValidators ValidatorsOf(const FetchResult& page);

// The request header lines that ask for the page only if it changed: the
// ETag as If-None-Match, the Last-Modified as If-Modified-Since; none when
// there are no validators. The fetcher sends no line holding a line end.
std::vector<std::string> ConditionalHeaders(const PageValidators& validators);

// The site's answer that the page asked for with ConditionalHeaders is as
// it was.
inline constexpr int NotModified = 304;

}  // namespace quillmere
