#pragma once
// Every command of the reading window, apart from the window: the window
// hands the commands its controls through ReadingView, and the commands keep
// the window's state (current chapter, whether the reading pane is closed,
// the chapter index address, the book facts as shown).
#include <optional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "app/MessageBoxes.h"
#include "reading/BookPage.h"

namespace quillmere {

// What the commands need of the window.
class ReadingView {
 public:
  virtual ~ReadingView() = default;

  // The chapter list (1038): column 0 the chapter address, column 1 the
  // chapter title.
  virtual int RowCount() const = 0;
  virtual void DeleteAllRows() = 0;
  virtual void AppendRows(const std::vector<ChapterRow>& rows) = 0;
  // The row as loaded; two empty texts for a row that does not exist.
  virtual ChapterRow Row(int index) const = 0;
  // The row last selected by mouse or keyboard, -1 when none ever was.
  virtual int SelectionMark() const = 0;

  // The four book facts (1024, 1030, 1029, 1032), as shown.
  virtual void ShowBookFacts(const std::string& title, const std::string& latest, const std::string& author,
                             const std::string& updateTime) = 0;
  // The chapter title (1041) and the reading pane (1040); GBK bytes, the
  // text with CR LF line breaks.
  virtual void ShowChapterTitle(const std::string& title) = 0;
  virtual void ShowChapterText(const std::string& text) = 0;

  // The whole window's rectangle in screen pixels, and button 1009's.
  virtual wxRect WindowRect() const = 0;
  virtual wxRect ToggleButtonRect() const = 0;
  virtual void MoveWindow(const wxRect& rect) = 0;
  virtual void SetToggleCaption(const wxString& caption) = 0;

  // A page, with the network failure text: on nullopt both failure boxes
  // have been shown.
  virtual std::optional<std::string> Fetch(const std::string& address) = 0;
  // An OK box owned by the window.
  virtual void Message(const wxString& text, BoxIcon icon = BoxIcon::None) = 0;
  // Hands a web address to the user's default browser.
  virtual void OpenInBrowser(const std::string& address) = 0;
};

inline constexpr int ExpandedWidth = 1155;
inline constexpr int CollapsedWidth = 660;

class ReadingCommands {
 public:
  explicit ReadingCommands(ReadingView& view) : m_view(view) {}

  // The start of the window, before it is shown: the first collapse, then
  // the book facts from in.txt (a box naming the file and the reason when it
  // cannot be read; the facts stay empty).
  void CollapseToToggleButton();
  void ReadFacts();

  void OnViewIndex();          // 1006 "查看目录"
  void OnReadOnline();         // 1003 "在线阅读"
  void OnDblclkChapterList();  // double-click on 1038
  void OnNextChapter();        // 1008 "下一页"
  void OnPrevChapter();        // 1007 "上一页"
  void OnTogglePane();         // 1009 "展开阅读页" / "关闭阅读页"
  void OnTxtDownload();        // 1002 "TXT下载"

  int CurrentChapter() const { return m_nCurChapter; }
  bool Collapsed() const { return m_bCollapsed; }
  const std::string& IndexAddress() const { return m_strIndexAddress; }
  const std::string& Title() const { return m_strTitle; }
  const std::string& Latest() const { return m_strLatest; }
  const std::string& Author() const { return m_strAuthor; }
  const std::string& UpdateTime() const { return m_strUpdateTime; }
  const std::string& Text() const { return m_strText; }

 private:
  // False when the book page could not be fetched (or Address.txt read).
  bool OpenBookIndex();
  void LoadIndex(const std::string& indexAddress);
  void LoadChapter(int row);
  void ExpandPane();
  void SetWidth(int width);
  std::optional<std::string> FetchBookPage();

  ReadingView& m_view;
  // -1 until a chapter has been read: "上一页" then says it is the first
  // chapter, and "下一页" reads row 0.
  int m_nCurChapter = -1;
  bool m_bCollapsed = true;
  std::string m_strIndexAddress;
  std::string m_strLatest;
  std::string m_strAuthor;
  std::string m_strUpdateTime;
  std::string m_strTitle;
  std::string m_strText;
};

}  // namespace quillmere
