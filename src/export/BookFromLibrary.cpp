#include "export/BookFromLibrary.h"

#include <algorithm>

#include "library/ChapterTexts.h"

namespace quillmere {

std::optional<ExportedBook> BookFromLibrary(LibraryStore& store, const std::string& bookAddress) {
  const std::vector<ShelfBook> shelf = store.Shelf();
  const auto found = std::find_if(shelf.begin(), shelf.end(), [&](const ShelfBook& book) { return book.address == bookAddress; });
  if (found == shelf.end()) return std::nullopt;
  ExportedBook book;
  book.title = found->title;
  book.author = found->author;
  book.address = bookAddress;
  book.modified = std::chrono::system_clock::now();
  for (ChapterRow& chapter : store.Index(bookAddress).chapters)
    book.chapters.push_back({std::move(chapter.title), LoadChapterText(store.Db(), bookAddress, chapter.address)});
  return book;
}

int MissingChapters(const ExportedBook& book) {
  return static_cast<int>(std::count_if(book.chapters.begin(), book.chapters.end(),
                                        [](const ExportedChapter& chapter) { return !chapter.text; }));
}

}  // namespace quillmere
