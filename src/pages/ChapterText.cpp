#include "pages/ChapterText.h"

#include "pages/SiteMarkers.h"
#include "text/ByteSearch.h"

namespace quillmere {
namespace {

using markers::TextEnd;
using markers::TextStart;
constexpr std::string_view LineBreak = "<br />";
constexpr std::string_view IndentRun = "&nbsp;&nbsp;&nbsp;&nbsp;";

}  // namespace

std::string ExtractChapterText(std::string_view chapterPage) {
  const long start = Find(chapterPage, TextStart, 0);
  if (start < 0) return {};
  std::string_view text = chapterPage.substr(static_cast<std::size_t>(start) + TextStart.size());
  const long end = Find(text, TextEnd, 0);
  if (end >= 0) text = text.substr(0, static_cast<std::size_t>(end));
  // Line breaks first: four "&nbsp;" split by a "<br />" are no indent run.
  return ReplaceAll(ReplaceAll(text, LineBreak, "\r\n"), IndentRun, "");
}

bool HoldsChapterText(std::string_view chapterPage) {
  const long start = Find(chapterPage, TextStart, 0);
  return start >= 0 && Find(chapterPage, TextEnd, start + static_cast<long>(TextStart.size())) >= 0;
}

}  // namespace quillmere
