#include "export/EpubExport.h"

#include "export/BookFile.h"
#include "export/EpubArchive.h"
#include "export/EpubContents.h"
#include "export/ReadableText.h"

namespace quillmere {

void ExportEpub(const ExportedBook& book, const std::filesystem::path& file) {
  if (book.chapters.empty())
    throw ExportError("《" + ReadableText(book.title) + "》没有章节，无法导出为 EPUB 文件");
  WriteBookFile(file, EpubContainer(EpubEntries(book), std::chrono::system_clock::to_time_t(book.modified)));
}

}  // namespace quillmere
