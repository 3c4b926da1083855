#include "commands/ReadingCommands.h"

#include "commands/WebAddress.h"
#include "handoff/HandOff.h"
#include "pages/ChapterText.h"

namespace quillmere {
namespace {

// "     著": five blanks, then 著 in GBK.
constexpr const char* AuthorSuffix = "     \xD6\xF8";

}  // namespace

void ReadingCommands::CollapseToToggleButton() {
  ScreenRect window = view_.WindowRect();
  const ScreenRect button = view_.ToggleButtonRect();
  window.width = button.x + button.width - window.x;
  view_.MoveWindow(window);
  collapsed_ = true;
}

void ReadingCommands::ReadFacts() {
  BookFacts facts;
  try {
    facts = ReadBookFacts();
  } catch (const HandOffError& error) {
    view_.Message(std::string("无法读取这本书的资料：") + error.what(), BoxIcon::Exclamation);
  }
  view_.ShowBookFacts("<<" + facts.title + ">>", facts.latestChapter, facts.author + AuthorSuffix, facts.updateTime);
}

void ReadingCommands::ViewIndex() {
  if (view_.RowCount() > 0) {
    view_.Message("目录已经显示");
    return;
  }
  OpenBookIndex();
}

void ReadingCommands::ReadOnline() {
  if (view_.RowCount() > 0) {
    view_.Message("请双击文章目录中文章的标题即可");
    return;
  }
  if (!OpenBookIndex()) return;
  if (view_.RowCount() > 0) {
    ExpandPane();
    LoadChapter(0);
  }
}

void ReadingCommands::OpenSelectedChapter() {
  ExpandPane();
  LoadChapter(view_.SelectionMark());
}

void ReadingCommands::GoToNextChapter() {
  if (currentChapter_ >= view_.RowCount() - 1) {
    view_.Message("已经是最后一页了");
    return;
  }
  LoadChapter(currentChapter_ + 1);
}

void ReadingCommands::GoToPreviousChapter() {
  if (currentChapter_ <= 0) {
    view_.Message("已经是首页了");
    return;
  }
  LoadChapter(currentChapter_ - 1);
}

void ReadingCommands::TogglePane() {
  if (collapsed_) {
    ExpandPane();
    return;
  }
  SetWidth(CollapsedWidth);
  view_.SetToggleCaption("展开阅读页");
  collapsed_ = true;
}

void ReadingCommands::DownloadTxt() {
  const std::optional<std::string> bookPage = FetchBookPage();
  if (!bookPage) return;
  const std::optional<std::string> txtAddress = FindTxtAddress(*bookPage);
  if (!txtAddress) {
    view_.Message("对不起，此文没有下载链接");
    return;
  }
  if (IsWebAddress(*txtAddress)) view_.OpenInBrowser(BrowserArgument(*txtAddress));
}

bool ReadingCommands::OpenBookIndex() {
  const std::optional<std::string> bookPage = FetchBookPage();
  if (!bookPage) return false;
  LoadIndex(FindIndexAddress(*bookPage));
  return true;
}

// A failed fetch leaves the list empty, so the index can be asked for again.
void ReadingCommands::LoadIndex(const std::string& indexAddress) {
  view_.DeleteAllRows();
  const std::optional<std::string> indexPage = view_.Fetch(indexAddress);
  if (!indexPage) return;
  view_.AppendRows(ParseChapterIndex(indexAddress, *indexPage));
}

// The title is shown before the fetch, so after a failed one it names the
// chapter that could not be read while the pane still shows the last one.
void ReadingCommands::LoadChapter(int row) {
  const ChapterRow chapter = view_.Row(row);
  view_.ShowChapterTitle(chapter.title);
  const std::optional<std::string> page = view_.Fetch(chapter.address);
  if (!page) return;
  view_.ShowChapterText(ExtractChapterText(*page));
  currentChapter_ = row;
}

void ReadingCommands::ExpandPane() {
  if (!collapsed_) return;
  SetWidth(ExpandedWidth);
  view_.SetToggleCaption("关闭阅读页");
  collapsed_ = false;
}

// Left, top and bottom stay where the user (or the start) put them.
void ReadingCommands::SetWidth(int width) {
  ScreenRect window = view_.WindowRect();
  window.width = width;
  view_.MoveWindow(window);
}

// Address.txt is read afresh for every command that needs the book page:
// the catalogue window may have rewritten it.
std::optional<std::string> ReadingCommands::FetchBookPage() {
  std::string address;
  try {
    address = ReadBookAddress();
  } catch (const HandOffError& error) {
    view_.Message(std::string("无法读取这本书的地址：") + error.what(), BoxIcon::Exclamation);
    return std::nullopt;
  }
  return view_.Fetch(address);
}

}  // namespace quillmere
