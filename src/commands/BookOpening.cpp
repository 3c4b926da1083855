#include "commands/BookOpening.h"

#include "userfiles/HandOff.h"

namespace quillmere {

// The files are written even for a book without a chapter list: what they
// held before belongs to a book no longer asked for.
bool OpenInReadingWindow(const CatalogueRow& book, LatestChapter latest, const OpeningWindow& window) {
  try {
    WriteHandOffFiles(book);
  } catch (const HandOffError& error) {
    window.message(std::string("无法打开这本书：") + error.what(), BoxIcon::Exclamation);
    return false;
  }
  if (latest == LatestChapter::Needed && book.latestChapter.empty()) {
    window.message("没有文章列表", BoxIcon::None);
    return false;
  }
  window.runReadingWindow();
  return true;
}

CatalogueRow HandOffRow(const ShelfBook& book) {
  return {book.title, book.latestChapter, book.author, book.updateTime, book.address};
}

}  // namespace quillmere
