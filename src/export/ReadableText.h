#pragma once
// The site's GBK texts as a reader of the exported book reads them: UTF-8,
// with the character references decoded, as the reading window shows them,
// and only text characters (TextCharactersOnly): a control character or a
// noncharacter of the site's never reaches a file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "export/ExportedBook.h"

namespace quillmere {

// Written where a missing chapter's text would be.
inline constexpr std::string_view MissingChapterNote = "（本章缺失）";

std::string ReadableText(std::string_view gbk);

// A chapter text's lines: the site's line breaks (CR LF, or LF alone) part
// them, and no line holds a CR.
std::vector<std::string> ReadableLines(std::string_view gbkText);

// Nothing but white space (ASCII, U+00A0 and the ideographic space U+3000).
bool IsBlank(std::string_view utf8);

// The chapter's title to write, or "第N章" (N counted from 1) when its
// title is blank: every chapter needs a name in a table of contents.
std::string ChapterHeading(const ExportedChapter& chapter, std::size_t number);

}  // namespace quillmere
