#pragma once
// Where a download puts each chapter it fetched: the library, or whatever a
// test or an export gives it. The download knows nothing of how.
#include <cstdint>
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
  // breaks. suspect: it still looked like no chapter after every try
  // (JudgeChapterText), and is kept marked so, never in place of a trusted
  // text.
  virtual std::optional<std::string> StoreText(const ChapterRow& chapter, std::string_view text, bool suspect) = 0;
  // The site served the chapter's page, but without a chapter text in it.
  virtual std::optional<std::string> StoreMissing(const ChapterRow& chapter) = 0;
  // The median length (ChapterTextLength) of the book's chapters kept with a
  // trusted text, those kept by this download among them; 0 while there are
  // none. Each chapter's text is judged against it.
  virtual std::int64_t MedianLength() = 0;
};

}  // namespace quillmere
