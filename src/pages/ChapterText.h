#pragma once
#include <string>
#include <string_view>

namespace quillmere {

// The chapter's text block with "<br />" turned into CR LF and indent runs
// of four "&nbsp;" removed. No start marker gives an empty text; no "</div>"
// after it gives the rest of the page.
std::string ExtractChapterText(std::string_view chapterPage);

}  // namespace quillmere
