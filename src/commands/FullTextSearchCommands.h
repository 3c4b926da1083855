#pragma once
// Every command of the full-text search window, apart from the window: the
// words are looked for in the chapters downloaded into the library, and a
// result opens its chapter in the reading window. The search runs on the
// library's thread; only the answer to the newest search is shown.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/BoxIcon.h"
#include "library/Library.h"
#include "site/Lifetime.h"

namespace quillmere {

class FullTextSearchView {
 public:
  virtual ~FullTextSearchView() = default;

  // Replaces every row: 书名 and 章节 from each hit (GBK bytes), 摘录 its
  // snippet (UTF-8); no row selected.
  virtual void ShowHits(const std::vector<SearchHit>& hits) = 0;
  // The line under the list (UTF-8).
  virtual void ShowStatus(const std::string& text) = 0;
  // Selects that row; -1 selects none. The selection is the commands':
  // the view only shows it.
  virtual void SelectRow(int row) = 0;
  virtual void Message(const std::string& text, BoxIcon icon = BoxIcon::None) = 0;
  // Runs the reading window modally over the search window, for the book
  // in the hand-off files, opened at the chapter with that address.
  virtual void RunReadingWindow(const std::string& chapterAddress) = 0;
};

// Results listed at most: the status says when there were more.
inline constexpr int MostSearchHits = 200;

class FullTextSearchCommands {
 public:
  FullTextSearchCommands(FullTextSearchView& view, Library& library) : view_(view), library_(library) {}

  // Enter in the edit or 搜索: the downloaded chapters holding every word
  // of words (UTF-8, parted by blanks). Empty words ask for some.
  void Search(const std::string& words);
  // The user selected row, or no row (-1), in the list. Each new list of
  // results comes with its first row selected.
  void RowSelected(int row);
  // Enter or a double-click on a result: its book in the reading window, at
  // the result's chapter.
  void OpenSelectedHit();
  // The book of the hit selected; nullptr for none.
  const ShelfBook* SelectedBook() const;

  bool Searching() const { return searching_; }
  // The results shown, row by row.
  const std::vector<SearchHit>& Hits() const { return hits_; }

 private:
  void Show(const std::string& words, FoundChapters found);

  FullTextSearchView& view_;
  Library& library_;
  std::vector<SearchHit> hits_;
  int selected_ = -1;  // the row of hits_ selected, -1 for none
  std::unordered_map<std::string, ShelfBook> books_;  // the books of hits_, by address
  bool searching_ = false;
  // Counts the searches: an answer for an older one is dropped.
  std::uint64_t round_ = 0;
  Lifetime lifetime_;
};

}  // namespace quillmere
