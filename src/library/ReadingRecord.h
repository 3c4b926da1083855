#pragma once
// One reading window's view of the library: the book it shows, the chapters
// of it opened before and those downloaded (loaded in the background when the
// book is chosen, the opened ones kept up to date here as chapters are
// opened), what it records, and the texts and index read without the site. Used on
// the user-interface thread only; nothing here waits for the library.
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "library/Library.h"
#include "site/Lifetime.h"

namespace quillmere {

class ReadingRecord {
 public:
  explicit ReadingRecord(Library& library) : library_(library) {}

  // Makes book the one recorded, and loads what was recorded of it before;
  // loaded runs once that has arrived (never after this object is gone).
  // The same book again changes nothing.
  void Choose(const std::string& book, std::function<void()> loaded);
  const std::string& Book() const { return book_; }
  bool Loaded() const { return loaded_; }

  bool WasOpened(const std::string& chapterAddress) const { return opened_.contains(chapterAddress); }
  // Empty when no chapter of the book was opened (or it has not loaded yet).
  const std::string& LastChapter() const { return lastChapter_; }
  // The place in the last chapter: the first character shown, counted in
  // its decoded text; 0 for its top.
  std::int64_t LastPlace() const { return lastPlace_; }
  // False for every chapter until the book's record has loaded.
  bool WasDownloaded(const std::string& chapterAddress) const { return downloaded_.contains(chapterAddress); }
  bool HasDownloads() const { return !downloaded_.empty(); }
  // Of the downloaded chapters, whether this one is kept with a suspect text.
  bool WasSuspect(const std::string& chapterAddress) const { return suspect_.contains(chapterAddress); }
  // The median length of the book's chapters kept with a trusted text (0 for
  // none, or before the record has loaded).
  std::int64_t MedianLength() const { return medianLength_; }

  // The chosen book's index and a downloaded chapter's text (nullopt when it
  // is not there after all). done runs on the user-interface thread, never
  // once this object is gone, and hears nothing stored when another book
  // has been chosen meanwhile.
  void LoadIndex(std::function<void(StoredIndex)> done);
  void LoadText(const std::string& chapterAddress, std::function<void(std::optional<std::string>)> done);

  // The chosen book, as the catalogue list showed it.
  void AddBook(const CatalogueRow& book, const std::string& site) { library_.AddBook(book, site); }
  void RecordIndex(const std::string& indexAddress, std::vector<ChapterRow> chapters);
  void RecordOpened(const ChapterRow& chapter);
  // A trusted text of a chapter kept with a suspect one, at position in the
  // book's index: it takes the suspect one's place.
  void KeepText(const ChapterRow& chapter, std::int64_t position, const std::string& text);

  // The place shown in chapterAddress, kept when it is the last chapter.
  void RecordPlace(const std::string& chapterAddress, std::int64_t place);

 private:
  Library& library_;
  std::string book_;
  bool chosen_ = false;
  bool loaded_ = false;
  std::unordered_set<std::string> opened_;
  std::string lastChapter_;
  std::int64_t lastPlace_ = 0;
  std::unordered_set<std::string> downloaded_;
  std::unordered_set<std::string> suspect_;
  std::int64_t medianLength_ = 0;
  // The history of the chosen book: its answer is dropped once another is
  // chosen, or the record is gone.
  Lifetime choice_;
  Lifetime lifetime_;
};

}  // namespace quillmere
