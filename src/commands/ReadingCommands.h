#pragma once
// Every command of the reading window, apart from the window: the window
// hands the commands its controls through ReadingView, and the commands keep
// the window's state (current chapter, whether the reading pane is closed).
#include <optional>
#include <string>
#include <vector>

#include "commands/BoxIcon.h"
#include "pages/BookPage.h"

namespace quillmere {

// A rectangle on the screen, in pixels.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// What the commands need of the window.
class ReadingView {
 public:
  virtual ~ReadingView() = default;

  // The chapter list: column 0 the chapter address, column 1 the chapter
  // title.
  virtual int RowCount() const = 0;
  virtual void DeleteAllRows() = 0;
  virtual void AppendRows(const std::vector<ChapterRow>& rows) = 0;
  // The row as loaded; two empty texts for a row that does not exist.
  virtual ChapterRow Row(int index) const = 0;
  // The row last selected by mouse or keyboard, -1 when none ever was.
  virtual int SelectionMark() const = 0;

  // The four book facts, GBK bytes, as shown.
  virtual void ShowBookFacts(const std::string& title, const std::string& latest, const std::string& author,
                             const std::string& updateTime) = 0;
  // The chapter title and the reading pane; GBK bytes, the text with CR LF
  // line breaks.
  virtual void ShowChapterTitle(const std::string& title) = 0;
  virtual void ShowChapterText(const std::string& text) = 0;

  // The whole window's rectangle, and the pane toggle button's.
  virtual ScreenRect WindowRect() const = 0;
  virtual ScreenRect ToggleButtonRect() const = 0;
  virtual void MoveWindow(const ScreenRect& rect) = 0;
  // UTF-8.
  virtual void SetToggleCaption(const std::string& caption) = 0;

  // A page, with the network failure text: on nullopt both failure boxes
  // have been shown.
  virtual std::optional<std::string> Fetch(const std::string& address) = 0;
  // An OK box owned by the window; text in UTF-8.
  virtual void Message(const std::string& text, BoxIcon icon = BoxIcon::None) = 0;
  // Hands a web address, already in the browser's form, to the user's
  // default browser.
  virtual void OpenInBrowser(const std::string& browserArgument) = 0;
};

inline constexpr int ExpandedWidth = 1155;
inline constexpr int CollapsedWidth = 660;

class ReadingCommands {
 public:
  explicit ReadingCommands(ReadingView& view) : view_(view) {}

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
  void DownloadTxt();           // "TXT下载"

  int CurrentChapter() const { return currentChapter_; }
  bool Collapsed() const { return collapsed_; }

 private:
  // False when the book page could not be fetched (or Address.txt read).
  bool OpenBookIndex();
  void LoadIndex(const std::string& indexAddress);
  void LoadChapter(int row);
  void ExpandPane();
  void SetWidth(int width);
  std::optional<std::string> FetchBookPage();

  ReadingView& view_;
  // -1 until a chapter has been read: "上一页" then says it is the first
  // chapter, and "下一页" reads row 0.
  int currentChapter_ = -1;
  bool collapsed_ = true;
};

}  // namespace quillmere
