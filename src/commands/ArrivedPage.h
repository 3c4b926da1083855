#pragma once
// A page a window loaded, as its commands are handed it: the text (CR and
// LF removed, as the fetcher hands every page over) and the Content-Type
// header it came with, where a site read by its rules may find its charset.
#include <string>
#include <utility>

namespace quillmere {

struct ArrivedPage {
  // From the text alone, for a page whose header is not known.
  ArrivedPage(std::string pageText, std::string type = {}) : text(std::move(pageText)), contentType(std::move(type)) {}
  std::string text;
  std::string contentType;
};

}  // namespace quillmere
