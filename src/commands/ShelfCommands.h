#pragma once
// Every command of the bookshelf window, apart from the window: the window
// hands the commands its controls through ShelfView. The shelf lists the
// library's books, most recently read first; as it opens it checks the site
// for new chapters in the background. A book can be downloaded whole into
// the library, one book at a time; the others asked for wait their turn.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/BoxIcon.h"
#include "jobs/ChapterReread.h"
#include "jobs/ShelfCheck.h"
#include "jobs/ShelfDownload.h"
#include "library/Library.h"
#include "site/Lifetime.h"
#include "sites/SiteList.h"
#include "text/GbkText.h"

namespace quillmere {

// The buttons of the question before a book with downloaded chapters leaves
// the shelf.
inline constexpr const char* KeepDownloadsButton = "保留已下载章节";
inline constexpr const char* RemoveAllButton = "全部删除";
inline constexpr const char* CancelButton = "取消";

// What a row's mark says of its book; the list draws the books with new
// chapters in a colour of their own.
enum class MarkKind { None, NewChapters, CheckFailed };

struct RowMark {
  MarkKind kind = MarkKind::None;
  std::string text;  // UTF-8: the new chapters, CheckFailedMark, or nothing
};

// One row of the shelf: 书名, 作者, 读到, 最新章节 from the book (GBK bytes),
// its mark, how much of the book is downloaded, and the name of the site it
// is read from (UTF-8).
struct ShelfRow {
  ShelfBook book;
  RowMark mark;
  std::string download;
  std::string site = {};
};

class ShelfView {
 public:
  virtual ~ShelfView() = default;

  // Replaces every row with rows, the commands' own: they stay where they
  // are, changed only as ShowRow says, until the next ShowRows, so a list
  // draws from them as it needs them and keeps no copy.
  virtual void ShowRows(const std::vector<ShelfRow>& rows) = 0;
  // One row again, as it now is (the same as rows[row] of ShowRows).
  virtual void ShowRow(std::size_t row, const ShelfRow& shown) = 0;
  // The line under the list (UTF-8): how far the check has come.
  virtual void ShowProgress(const std::string& text) = 0;
  // The download's own line under the list (UTF-8).
  virtual void ShowDownloadStatus(const std::string& text) = 0;
  // Selects that row; -1 selects none. The selection is the commands':
  // the view only shows it.
  virtual void SelectRow(int row) = 0;
  // The commands that act on the selected book (打开, 删除, 下载全书 and the
  // exports): usable only while a book is selected.
  virtual void EnableBookCommands(bool enabled) = 0;
  // A yes/no box owned by the window; text in UTF-8. True for yes.
  virtual bool Confirm(const std::string& text) = 0;
  enum class RemoveAnswer { KeepDownloads, RemoveAll, Cancel };
  // The question before a book with downloaded chapters leaves the shelf:
  // a box owned by the window, text in UTF-8, with the buttons
  // KeepDownloadsButton, RemoveAllButton and CancelButton.
  virtual RemoveAnswer AskRemove(const std::string& text) = 0;
  virtual void Message(const std::string& text, BoxIcon icon = BoxIcon::None) = 0;
  // Runs the reading window modally over the shelf, for the book in the
  // hand-off files.
  virtual void RunReadingWindow() = 0;
  // Runs the full-text search window modally over the shelf.
  virtual void RunFullTextSearch() = 0;
};

// The title a book goes by (GBK): its title, or its address for a book
// known only by that (one from an earlier version's history).
const std::string& ShelfTitle(const ShelfBook& book);

// The mark of a book: "有 N 章更新", nothing when there are none.
std::string NewChaptersMark(std::int64_t count);
inline constexpr const char* CheckFailedMark = "无法更新";
// What a check's line adds for the books it left for another day
// (CheckSchedule.h); nothing when there are none.
std::string NotDueNote(std::size_t books);
// The download column of a book waiting for another one's download to end.
inline constexpr const char* DownloadWaitingText = "等待下载";

class ShelfCommands {
 public:
  // reread: what the check's indexes set going (the session wires the
  // check to it); each book it read again is shown afresh.
  // sites: what each book's pages are read with (the built-in site's
  // scrapers without them).
  ShelfCommands(ShelfView& view, Library& library, ShelfCheck& check, ShelfDownload& download, ChapterReread& reread,
                const SiteList* sites = nullptr);
  // The check, the re-read and the download are the session's and outlive
  // the commands: what the commands started ends with them.
  ~ShelfCommands();
  ShelfCommands(const ShelfCommands&) = delete;
  ShelfCommands& operator=(const ShelfCommands&) = delete;

  // Loads the shelf in the background, shows it with its first book (the
  // one read last) selected, then checks every book.
  void Open();
  // The user selected row, or no row (-1), in the list.
  void RowSelected(int row);
  // The book of the selected row; nullopt when none is selected.
  std::optional<ShelfBook> SelectedBook() const;
  // Enter or a double-click: the selected book in the reading window, as
  // the catalogue window opens one; the shelf is shown afresh afterwards.
  void OpenSelectedBook();
  // Delete: the selected book off the shelf, once the user has confirmed;
  // a book with downloaded chapters is asked about them, which may stay
  // in the library (readable and searchable; the book comes back on the
  // shelf when it is opened again) or go with it.
  void RemoveSelectedBook();
  // 全文搜索 or Ctrl+F: the search in the downloaded chapters; the shelf is
  // shown afresh afterwards, as its results may have been read.
  void SearchFullText();
  // 检查更新: checks the books again (those CheckSchedule.h finds due).
  void CheckAll();
  // Esc while checking: stops the check and the re-read of changed
  // chapters it set going, keeping what they found.
  void StopCheck();
  // As the user types in the filter edit (UTF-8): only the books whose
  // title or author holds the words are shown; empty words show them all.
  // The selected book stays selected while it is shown.
  void Filter(const std::string& words);
  bool Checking() const { return loadingToCheck_ || check_.Busy() || recording_ > 0; }
  // 下载全书 or Ctrl+D: downloads what the library lacks of the selected
  // book, once the download under way (if any) has ended.
  void DownloadSelectedBook();
  // 暂停: stops the download under way and forgets the books waiting.
  void PauseDownload();
  bool Downloading() const { return download_.Busy(); }
  // Esc: stops the check and the download; false when neither was under way.
  bool Stop();

  // The rows shown, in order.
  const std::vector<ShelfRow>& Rows() const { return rows_; }

 private:
  // Keeps the selected book selected while it is shown, or else selects
  // the first.
  void Show(std::vector<ShelfBook> books);
  void ShowFiltered();
  void Select(int row);
  void AskToRemove(const ShelfBook& book, std::int64_t downloaded);
  bool Kept(const ShelfBook& book) const;
  void Checked(const std::string& book, std::optional<SiteIndex> index);
  // latest: the site's latest chapter, when the check found one. False
  // when the book is no longer on the shelf.
  bool SetMark(const std::string& book, RowMark mark, const std::string& latest = {});
  RowMark MarkOf(const ShelfBook& book) const;
  void ShowProgress();
  std::string BeingCheckedText() const;
  // Checks the books of the shelf as loaded.
  void StartCheck();
  void StartNextDownload();
  void ForgetWaiting();
  void DownloadEnded(const std::string& book, const ShelfDownload::Ended& end);
  // The download column of the book, with the text it holds now.
  void ShowDownloadRow(const std::string& book);
  // The book's counts of chapters read afresh from the library, then its
  // download column.
  void RecountBook(const std::string& book);
  std::string DownloadText(const std::string& book, const ShelfBook& shelved) const;
  ShelfView& view_;
  Library& library_;
  ShelfCheck& check_;
  ShelfDownload& download_;
  ChapterReread& reread_;
  const SiteList* const sites_;
  std::string SiteName(const ShelfBook& book) const;
  std::vector<ShelfBook> shelf_;  // every book, as the library lists them
  std::vector<ShelfRow> rows_;    // those the filter keeps, as shown
  int selected_ = -1;             // the row selected, -1 for none
  // Each book's place on the shelf and its row (NotShown when the filter
  // hides it), by address: a check's answers find their book at once on a
  // long shelf.
  static constexpr std::size_t NotShown = static_cast<std::size_t>(-1);
  struct Place {
    std::size_t onShelf, row;
  };
  std::unordered_map<std::string, Place> places_;
  // The filter's words as GBK; lacking: they hold a character GBK has not,
  // which no book's title or author can hold either.
  ExactGbk filter_;
  // Marks by book address, kept across showings of the shelf.
  std::unordered_map<std::string, RowMark> marks_;
  std::size_t total_ = 0, done_ = 0, failed_ = 0, withNew_ = 0;
  std::size_t notDue_ = 0;  // books this check left for another day
  bool loadingToCheck_ = false;  // 检查更新 reads the shelf afresh first
  std::size_t recording_ = 0;  // checks fetched and not yet counted by the library
  std::vector<std::string> pausedHosts_;  // by this check, in turn
  bool stopped_ = false;
  // Answers for an earlier check find it changed.
  std::uint64_t round_ = 0;
  // Books waiting for the download under way to end, by address, in turn.
  std::deque<std::string> waiting_;
  std::string downloadRow_;  // the download column of the book being downloaded
  // The download column of books downloaded since the shelf opened, by
  // address: more recent than the counts the shelf was loaded with.
  std::unordered_map<std::string, std::string> downloaded_;
  // Every answer of the library, the check and the download: none reaches
  // commands that are gone.
  Lifetime lifetime_;
};

}  // namespace quillmere
