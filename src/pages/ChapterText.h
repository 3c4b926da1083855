#pragma once
#include <string>
#include <string_view>

namespace quillmere {

// The chapter's text block with "<br />" turned into CR LF and indent runs
// of four "&nbsp;" removed. No start marker gives an empty text; no "</div>"
// after it gives the rest of the page.
std::string ExtractChapterText(std::string_view chapterPage);

// Whether the page holds a chapter's text at all: the start marker with a
// "</div>" after it. A page without them (an error page served with status
// 200, a page of another layout) holds no chapter, not an empty one.
bool HoldsChapterText(std::string_view chapterPage);

}  // namespace quillmere
