#pragma once
// Where a download puts each chapter it fetched: the library, or whatever a
// test or an export gives it. The download knows nothing of how.
#include <optional>
#include <string>
#include <string_view>

#include "pages/BookPage.h"

namespace quillmere {

class ChapterSink {
 public:
  virtual ~ChapterSink() = default;

  // Called on the download's own threads, one call at a time. Each returns
  // nullopt once the chapter is kept, or why it could not be (in Chinese):
  // the download then stops and says so.

  // text as ExtractChapterText gives it: the site's GBK bytes, CR LF line
  // breaks.
  virtual std::optional<std::string> StoreText(const ChapterRow& chapter, std::string_view text) = 0;
  // The site served the chapter's page, but without a chapter text in it.
  virtual std::optional<std::string> StoreMissing(const ChapterRow& chapter) = 0;
};

}  // namespace quillmere
