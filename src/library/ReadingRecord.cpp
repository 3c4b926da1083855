#include "library/ReadingRecord.h"

namespace quillmere {

void ReadingRecord::Choose(const std::string& book, std::function<void()> loaded) {
  if (chosen_ && book == book_) return;
  chosen_ = true;
  book_ = book;
  loaded_ = false;
  opened_.clear();
  lastChapter_.clear();
  lastPlace_ = 0;
  downloaded_.clear();
  suspect_.clear();
  medianLength_ = 0;
  choice_.Renew();
  library_.LoadHistory(book, choice_.Guard([this, loaded = std::move(loaded)](BookHistory history) {
    // Chapters opened while the history was on its way count too.
    opened_.merge(history.opened);
    if (lastChapter_.empty()) {
      lastChapter_ = std::move(history.lastChapter);
      lastPlace_ = history.lastPlace;
    }
    downloaded_ = std::move(history.downloaded);
    suspect_ = std::move(history.suspect);
    medianLength_ = history.medianLength;
    loaded_ = true;
    loaded();
  }));
}

void ReadingRecord::LoadIndex(std::function<void(StoredIndex)> done) {
  library_.LoadIndex(book_, lifetime_.Guard([this, book = book_, done = std::move(done)](StoredIndex index) {
    done(book == book_ ? std::move(index) : StoredIndex{});
  }));
}

void ReadingRecord::LoadText(const std::string& chapterAddress,
                             std::function<void(std::optional<std::string>)> done) {
  library_.LoadChapterText(book_, chapterAddress,
                           lifetime_.Guard([this, book = book_, done = std::move(done)](std::optional<std::string> text) {
                             done(book == book_ ? std::move(text) : std::nullopt);
                           }));
}

void ReadingRecord::RecordIndex(const std::string& indexAddress, std::vector<ChapterRow> chapters) {
  library_.RecordIndex(book_, indexAddress, std::move(chapters));
}

void ReadingRecord::RecordOpened(const ChapterRow& chapter) {
  opened_.insert(chapter.address);
  if (chapter.address != lastChapter_) lastPlace_ = 0;
  lastChapter_ = chapter.address;
  library_.RecordOpened(book_, chapter);
}

void ReadingRecord::KeepText(const ChapterRow& chapter, std::int64_t position, const std::string& text) {
  suspect_.erase(chapter.address);
  library_.StoreChapter(book_, chapter, position, text);
}

void ReadingRecord::RecordPlace(const std::string& chapterAddress, std::int64_t place) {
  if (chapterAddress != lastChapter_ || place == lastPlace_) return;
  lastPlace_ = place;
  library_.RecordPlace(book_, chapterAddress, place);
}

}  // namespace quillmere
