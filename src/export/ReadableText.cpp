#include "export/ReadableText.h"

#include "text/GbkText.h"
#include "text/HtmlEntities.h"
#include "text/Utf8.h"

namespace quillmere {

std::string ReadableText(std::string_view gbk) { return TextCharactersOnly(DecodeHtmlEntities(GbkToUtf8(gbk))); }

std::vector<std::string> ReadableLines(std::string_view gbkText) {
  const std::string text = ReadableText(gbkText);
  std::vector<std::string> lines;
  std::string line;
  for (const char byte : text) {
    if (byte == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else if (byte != '\r') {
      line += byte;
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

bool IsBlank(std::string_view utf8) {
  constexpr std::string_view NoBreakSpace = "\xC2\xA0", IdeographicSpace = "\xE3\x80\x80";
  while (!utf8.empty()) {
    if (utf8.front() == ' ' || utf8.front() == '\t' || utf8.front() == '\r' || utf8.front() == '\n' ||
        utf8.front() == '\f' || utf8.front() == '\v')
      utf8.remove_prefix(1);
    else if (utf8.starts_with(NoBreakSpace))
      utf8.remove_prefix(NoBreakSpace.size());
    else if (utf8.starts_with(IdeographicSpace))
      utf8.remove_prefix(IdeographicSpace.size());
    else
      return false;
  }
  return true;
}

std::string ChapterHeading(const ExportedChapter& chapter, std::size_t number) {
  std::string heading = ReadableText(chapter.title);
  if (IsBlank(heading)) return "第" + std::to_string(number) + "章";
  return heading;
}

}  // namespace quillmere
