#include "reading/ReadingCommands.h"

#include "app/Utf8Text.h"
#include "catalogue/HandOff.h"
#include "reading/ChapterText.h"
#include "webpane/WebAddress.h"

namespace quillmere {
namespace {

// "     著": five blanks, then 著 in GBK.
constexpr const char* AuthorSuffix = "     \xD6\xF8";

}  // namespace

void ReadingCommands::CollapseToToggleButton() {
  wxRect window = m_view.WindowRect();
  const wxRect button = m_view.ToggleButtonRect();
  window.width = button.x + button.width - window.x;
  m_view.MoveWindow(window);
  m_bCollapsed = true;
}

void ReadingCommands::ReadFacts() {
  BookFacts facts;
  try {
    facts = ReadBookFacts();
  } catch (const HandOffError& error) {
    m_view.Message(Utf8Text("无法读取这本书的资料：") + wxString(error.what(), wxConvLibc), BoxIcon::Exclamation);
  }
  m_strTitle = "<<" + facts.title + ">>";
  m_strLatest = facts.latestChapter;
  m_strAuthor = facts.author + AuthorSuffix;
  m_strUpdateTime = facts.updateTime;
  m_view.ShowBookFacts(m_strTitle, m_strLatest, m_strAuthor, m_strUpdateTime);
}

void ReadingCommands::OnViewIndex() {
  if (m_view.RowCount() > 0) {
    m_view.Message(Utf8Text("目录已经显示"));
    return;
  }
  OpenBookIndex();
}

void ReadingCommands::OnReadOnline() {
  if (m_view.RowCount() > 0) {
    m_view.Message(Utf8Text("请双击文章目录中文章的标题即可"));
    return;
  }
  if (!OpenBookIndex()) return;
  if (m_view.RowCount() > 0) {
    ExpandPane();
    LoadChapter(0);
  }
}

void ReadingCommands::OnDblclkChapterList() {
  ExpandPane();
  LoadChapter(m_view.SelectionMark());
}

void ReadingCommands::OnNextChapter() {
  if (m_nCurChapter >= m_view.RowCount() - 1) {
    m_view.Message(Utf8Text("已经是最后一页了"));
    return;
  }
  LoadChapter(m_nCurChapter + 1);
}

void ReadingCommands::OnPrevChapter() {
  if (m_nCurChapter <= 0) {
    m_view.Message(Utf8Text("已经是首页了"));
    return;
  }
  LoadChapter(m_nCurChapter - 1);
}

void ReadingCommands::OnTogglePane() {
  if (m_bCollapsed) {
    ExpandPane();
    return;
  }
  SetWidth(CollapsedWidth);
  m_view.SetToggleCaption(Utf8Text("展开阅读页"));
  m_bCollapsed = true;
}

void ReadingCommands::OnTxtDownload() {
  const std::optional<std::string> bookPage = FetchBookPage();
  if (!bookPage) return;
  const std::optional<std::string> txtAddress = FindTxtAddress(*bookPage);
  if (!txtAddress) {
    m_view.Message(Utf8Text("对不起，此文没有下载链接"));
    return;
  }
  if (IsWebAddress(*txtAddress)) m_view.OpenInBrowser(*txtAddress);
}

bool ReadingCommands::OpenBookIndex() {
  const std::optional<std::string> bookPage = FetchBookPage();
  if (!bookPage) return false;
  m_strIndexAddress = FindIndexAddress(*bookPage);
  LoadIndex(m_strIndexAddress);
  return true;
}

// A failed fetch leaves the list empty, so the index can be asked for again.
void ReadingCommands::LoadIndex(const std::string& indexAddress) {
  m_view.DeleteAllRows();
  const std::optional<std::string> indexPage = m_view.Fetch(indexAddress);
  if (!indexPage) return;
  m_view.AppendRows(ParseChapterIndex(indexAddress, *indexPage));
}

// The title is shown before the fetch, so after a failed one it names the
// chapter that could not be read while the pane still shows the last one.
void ReadingCommands::LoadChapter(int row) {
  const ChapterRow chapter = m_view.Row(row);
  m_view.ShowChapterTitle(chapter.title);
  const std::optional<std::string> page = m_view.Fetch(chapter.address);
  if (!page) return;
  m_strText = ExtractChapterText(*page);
  m_view.ShowChapterText(m_strText);
  m_nCurChapter = row;
}

void ReadingCommands::ExpandPane() {
  if (!m_bCollapsed) return;
  SetWidth(ExpandedWidth);
  m_view.SetToggleCaption(Utf8Text("关闭阅读页"));
  m_bCollapsed = false;
}

// Left, top and bottom stay where the user (or the start) put them.
void ReadingCommands::SetWidth(int width) {
  wxRect window = m_view.WindowRect();
  window.width = width;
  m_view.MoveWindow(window);
}

// Address.txt is read afresh for every command that needs the book page:
// the catalogue window may have rewritten it.
std::optional<std::string> ReadingCommands::FetchBookPage() {
  std::string address;
  try {
    address = ReadBookAddress();
  } catch (const HandOffError& error) {
    m_view.Message(Utf8Text("无法读取这本书的地址：") + wxString(error.what(), wxConvLibc), BoxIcon::Exclamation);
    return std::nullopt;
  }
  return m_view.Fetch(address);
}

}  // namespace quillmere
