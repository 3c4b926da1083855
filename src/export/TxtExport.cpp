#include "export/TxtExport.h"

#include "export/BookFile.h"
#include "export/ReadableText.h"

namespace quillmere {

std::string BookAsTxt(const ExportedBook& book) {
  std::string txt;
  for (std::size_t i = 0; i < book.chapters.size(); ++i) {
    const ExportedChapter& chapter = book.chapters[i];
    if (i > 0) txt += '\n';
    txt.append(ChapterHeading(chapter, i + 1)).append("\n");
    if (!chapter.text) {
      txt.append(MissingChapterNote).append("\n");
      continue;
    }
    const std::vector<std::string> lines = ReadableLines(*chapter.text);
    std::size_t first = 0, end = lines.size();
    while (first < end && IsBlank(lines[first])) ++first;
    while (end > first && IsBlank(lines[end - 1])) --end;
    for (std::size_t line = first; line < end; ++line) txt.append(lines[line]).append("\n");
  }
  return txt;
}

void ExportTxt(const ExportedBook& book, const std::filesystem::path& file) {
  if (book.chapters.empty()) throw ExportError("《" + ReadableText(book.title) + "》没有章节，无法导出为 TXT 文件");
  WriteBookFile(file, BookAsTxt(book));
}

}  // namespace quillmere
