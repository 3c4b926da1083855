#include "export/BookFromLibrary.h"

#include <algorithm>

#include "export/ReadableText.h"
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
  const std::unordered_set<std::string> suspect = SuspectChapters(store.Db(), bookAddress);
  for (ChapterRow& chapter : store.Index(bookAddress).chapters)
    book.chapters.push_back({std::move(chapter.title), LoadChapterText(store.Db(), bookAddress, chapter.address),
                             suspect.contains(chapter.address)});
  return book;
}

int MissingChapters(const ExportedBook& book) {
  return static_cast<int>(std::count_if(book.chapters.begin(), book.chapters.end(),
                                        [](const ExportedChapter& chapter) { return !chapter.text; }));
}

std::vector<std::string> SuspectChapterTitles(const ExportedBook& book) {
  std::vector<std::string> titles;
  for (std::size_t at = 0; at < book.chapters.size(); ++at)
    if (book.chapters[at].suspect && book.chapters[at].text) titles.push_back(ChapterHeading(book.chapters[at], at + 1));
  return titles;
}

}  // namespace quillmere
