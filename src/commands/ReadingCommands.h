#pragma once
// Every command of the reading window, apart from the window. The commands
// own the window's state: the book's address, the chapter list's rows and
// selection mark, the chapter shown and its title, whether the reading pane
// is closed, and the loads under way; the window draws what it is handed and
// forwards input through ReadingView.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/ArrivedPage.h"
#include "commands/BoxIcon.h"
#include "pages/BookPage.h"
#include "library/ReadingRecord.h"
#include "sites/ChapterPages.h"
#include "sites/Site.h"

namespace quillmere {

// A rectangle on the screen, in pixels.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The window's loads, one of each at a time: none cancels another, only a
// newer one of the same kind. The index load takes the book page and then the
// index; the TXT load takes the book page.
enum class Load { Index, Chapter, TxtBookPage };

// Where the reading pane shows a chapter handed to it: its top, its end (read
// back into from the next chapter), or the place the reader left it, as the
// offset of the first character shown in the decoded text (CR LF counted as
// one line feed), which a change of font or size does not move.
struct PanePlace {
  enum class Kind { Top, End, At };
  Kind kind = Kind::Top;
  std::int64_t character = 0;
  bool operator==(const PanePlace&) const = default;
};

// What the commands need of the window. Each command does what it does
// before its page is fetched at once, and the rest when the page arrives.
class ReadingView {
 public:
  virtual ~ReadingView() = default;

  // The chapter list shows these rows (column 0 the chapter address, column 1
  // the chapter title), with no row selected.
  virtual void ShowRows(const std::vector<ChapterRow>& rows) = 0;
  // Selects row and scrolls it into view, as the place to read on from;
  // opens nothing. The list's selection mark comes back through MarkRow.
  virtual void SelectRow(int row) = 0;
  // Draws row again: it has just been opened.
  virtual void RedrawRow(int row) = 0;
  // Draws every row again: which were opened before has become known.
  virtual void RedrawAllRows() = 0;

  // The four book facts, GBK bytes, as shown.
  virtual void ShowBookFacts(const std::string& title, const std::string& latest, const std::string& author,
                             const std::string& updateTime) = 0;
  // The chapter title and the reading pane; GBK bytes, the text with CR LF
  // line breaks.
  virtual void ShowChapterTitle(const std::string& title) = 0;
  virtual void ShowChapterText(const std::string& text, PanePlace place) = 0;
  // The offset of the first character at the top of the reading pane (of
  // the text last handed to it), as PanePlace counts it.
  virtual std::int64_t FirstShownCharacter() const = 0;
  // The note 离线阅读 over the chapter list: the site could not be reached
  // and the list is the library's.
  virtual void ShowOfflineNote() = 0;
  // The one-line note above the reading pane with its 重新下载 button, for a
  // chapter whose text is suspect (UTF-8); an empty note hides both.
  virtual void ShowSuspectNote(const std::string& note) = 0;

  // The whole window's rectangle, and the pane toggle button's.
  virtual ScreenRect WindowRect() const = 0;
  // The part of the screen windows may take (the screen less panels and
  // docks) where the window is.
  virtual ScreenRect WorkArea() const = 0;
  virtual ScreenRect ToggleButtonRect() const = 0;
  virtual void MoveWindow(const ScreenRect& rect) = 0;
  // UTF-8.
  virtual void SetToggleCaption(const std::string& caption) = 0;

  // Loads a page in the background and calls done with it once it is
  // there; after a failure both failure boxes (the network failure text
  // second) have been shown and done gets nullopt. A later Fetch of the same
  // kind supersedes the load under way and StopFetch drops it: neither is
  // ever delivered, nor is a load of a window that is closing.
  using PageArrived = std::function<void(std::optional<ArrivedPage> page)>;
  virtual void Fetch(const std::string& address, Load load, PageArrived done) = 0;
  virtual void StopFetch(Load load) = 0;
  // Loads a page ahead of need, on a connection of its own, with no box
  // and no sign of loading: done gets nullopt after a failure. A later
  // FetchAhead supersedes it; StopFetchAhead drops it.
  virtual void FetchAhead(const std::string& address, PageArrived done) = 0;
  virtual void StopFetchAhead() = 0;
  // An OK box owned by the window; text in UTF-8.
  virtual void Message(const std::string& text, BoxIcon icon = BoxIcon::None) = 0;
  // Hands a web address, already in the browser's form, to the user's
  // default browser; false when no browser could be started.
  virtual bool OpenInBrowser(const std::string& browserArgument) = 0;
};

// Above a chapter whose text looks like no chapter (JudgeChapterText), or
// was kept marked so by a download.
inline constexpr const char* SuspectChapterNote = "本章可疑：看来是网站的拦截页或不完整的正文，可以重新下载";

inline constexpr int ExpandedWidth = 1155;
inline constexpr int CollapsedWidth = 660;

class ReadingCommands {
 public:
  // The library keeps the book on the shelf and remembers the chapters
  // opened and the last one. site: the one the book is read from, which
  // must outlive the commands.
  ReadingCommands(ReadingView& view, Library& library, const Site& site)
      : view_(view), site_(site), record_(library) {}

  // The start of the window, before it is shown: the first collapse, then
  // the book facts from in.txt (a box naming the file and the reason when it
  // cannot be read; the facts stay empty).
  void CollapseToToggleButton();
  void ReadFacts();

  void ViewIndex();             // "查看目录"
  void ReadOnline();            // "在线阅读"
  void OpenSelectedChapter();   // a double-click on the chapter list
  void GoToNextChapter();       // "下一页"
  void GoToPreviousChapter();   // "上一页"
  void TogglePane();            // "展开阅读页" / "关闭阅读页"
  // Reading on across chapters, once the chapter list is there and a
  // chapter is shown: Space or Page Down at the end of the text reads the
  // next chapter from its top, Page Up at the top the previous one from its
  // end, with the messages of 下一页 and 上一页 at the ends of the book.
  void ReadOnFromEnd();
  void ReadBackFromTop();
  // Records the place shown in the chapter (when it is the book's last):
  // as the window closes, and each time another chapter is shown.
  void KeepPlace();
  void DownloadTxt();           // "TXT下载"
  // "重新下载" beside the note over a suspect chapter: the chapter asked of
  // the site again, and kept in the library in place of the suspect text
  // when it was downloaded and now looks like a chapter.
  void RedownloadChapter();
  // A window opened at a chapter (a full-text search result): the book's
  // index is loaded as 在线阅读 loads it, then the chapter with that address
  // is opened; a box says so when the index no longer lists it.
  void OpenChapterAt(const std::string& chapterAddress);

  // The chapter list's selection mark moved to row (by mouse or keyboard).
  void MarkRow(int row) { selectionMark_ = row; }

  // Esc: stops every load, the read-ahead too; the chapter title goes back
  // to the chapter shown. False when nothing was loading.
  bool StopLoads();
  bool Loading() const { return indexLoading_ || chapterLoading_ || txtLoading_; }

  int CurrentChapter() const { return currentChapter_; }
  bool Collapsed() const { return collapsed_; }
  const std::vector<ChapterRow>& Rows() const { return rows_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Two empty texts for a row that does not exist.
  ChapterRow Row(int index) const;
  // The row last selected by mouse or keyboard, -1 when none ever was (or
  // since the rows were replaced).
  int SelectionMark() const { return selectionMark_; }
  // Whether the chapter at row was opened before, in this run or an
  // earlier one: the list draws it quieter.
  bool WasOpened(const ChapterRow& row) const { return record_.WasOpened(row.address); }
  // Whether the chapter at row is in the library with its text: it is read
  // from there, without the site.
  bool WasDownloaded(const ChapterRow& row) const { return record_.WasDownloaded(row.address); }

 private:
  // then runs once the index load has ended, well or not; not at all when
  // Address.txt could not be read, the book page is not in its layout, or
  // Esc stopped the load.
  void OpenBookIndex(std::function<void()> then);
  // Empties the list and loads the index at indexAddress into it: its first
  // page is fetched, unless it is firstPage (a book page that lists the
  // chapters itself), and every page it links on to after it.
  void LoadIndex(const std::string& indexAddress, std::optional<ArrivedPage> firstPage = std::nullopt);
  void IndexPageArrived(const std::shared_ptr<IndexPages>& pages, const ArrivedPage& page);
  void IndexArrived(const std::string& indexAddress, std::vector<ChapterRow> rows);
  // why: said when the stored index is shown, nullptr when already said.
  void OpenStoredIndex(const char* why = nullptr);
  // Runs what the index load was to do once it ended.
  void IndexEnded();
  int SteppingFrom() const;
  void LoadChapter(int row, PanePlace::Kind at = PanePlace::Kind::Top);
  void FetchChapter(int row, const ChapterRow& chapter);
  // The chapter's page or part from pages.Address(): the next part is
  // fetched, or the chapter shown once whole.
  void FetchChapterPage(int row, const std::shared_ptr<ChapterPages>& pages, const std::string& title);
  void ChapterPageArrived(int row, const std::shared_ptr<ChapterPages>& pages, const std::string& title,
                          const ArrivedPage& page);
  void ShowChapter(int row, const std::string& text);
  void FetchAheadPage(const std::shared_ptr<ChapterPages>& pages);
  // The chapter at address as its pages are read: one fetch, or one a part.
  std::shared_ptr<ChapterPages> PagesOf(const std::string& address) const;
  // suspect: the text looks like no chapter, and the note says so.
  void ShowText(int row, const std::string& text, bool suspect);
  void StopChapterLoad();
  void MarkLastRead();
  // The book whose history is shown and recorded: the one Address.txt
  // named for the last book page.
  void ChooseBook(const std::string& address);
  void ReadAheadAfter(int row);
  void ExpandPane();
  void SetWidth(int width);
  // Reads Address.txt afresh and loads the book page; false, and done is
  // never called, when the file cannot be read.
  bool FetchBookPage(Load load, ReadingView::PageArrived done);

  ReadingView& view_;
  const Site& site_;
  ReadingRecord record_;
  std::vector<ChapterRow> rows_;
  int selectionMark_ = -1;
  // -1 until a chapter has been read: "上一页" then says it is the first
  // chapter, and "下一页" reads row 0.
  int currentChapter_ = -1;
  // The title that goes with the reading pane: the chapter shown, or the one
  // that could not be read. The layout's placeholder until either.
  std::string chapterTitle_ = "Static";
  bool collapsed_ = true;
  // The chapter the chapter load under way is for: steps go from it; and
  // where the pane is to show it.
  int askedChapter_ = -1;
  PanePlace::Kind askedPlace_ = PanePlace::Kind::Top;
  // The address of the chapter the pane shows; empty before the first.
  std::string shownAddress_;
  // What the index load under way is to do once it has ended; a command
  // given meanwhile joins that load.
  std::function<void()> afterIndex_;
  bool indexLoading_ = false;
  bool chapterLoading_ = false;
  bool txtLoading_ = false;
  // The library answers after a newer load of their kind, or Esc, has begun
  // are dropped: each load has a number.
  unsigned indexLoads_ = 0;
  unsigned chapterLoads_ = 0;
  // The chapter 下一页 would show next, fetched once a chapter is shown (or
  // read from the library when it was downloaded): its address, and its
  // text once that has arrived.
  std::string aheadAddress_;
  std::optional<std::string> aheadText_;
  bool aheadKept_ = false;  // the text is the library's
  // The chapter shown is suspect: 重新下载 asks for it again.
  bool suspectShown_ = false;
};

}  // namespace quillmere
