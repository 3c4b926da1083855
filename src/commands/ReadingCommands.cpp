#include "commands/ReadingCommands.h"

#include "commands/WebAddress.h"
#include "userfiles/HandOff.h"
#include "pages/ChapterText.h"
#include "text/GbkText.h"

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
  bool read = true;
  try {
    facts = ReadBookFacts();
  } catch (const HandOffError& error) {
    view_.Message(std::string("无法读取这本书的资料：") + error.what(), BoxIcon::Exclamation);
    read = false;
  }
  view_.ShowBookFacts("<<" + facts.title + ">>", facts.latestChapter, facts.author + AuthorSuffix, facts.updateTime);
  // The book goes on the shelf as it opens. An address that cannot be read
  // is said by the first command that needs it, not here.
  try {
    ChooseBook(ReadBookAddress());
  } catch (const HandOffError&) {
    return;
  }
  if (read) record_.AddBook({facts.title, facts.latestChapter, facts.author, facts.updateTime, record_.Book()});
}

void ReadingCommands::ViewIndex() {
  if (view_.RowCount() > 0) {
    view_.Message("目录已经显示");
    return;
  }
  OpenBookIndex([] {});
}

void ReadingCommands::ReadOnline() {
  if (view_.RowCount() > 0) {
    view_.Message("请双击文章目录中文章的标题即可");
    return;
  }
  OpenBookIndex([this] {
    if (view_.RowCount() > 0) {
      ExpandPane();
      LoadChapter(0);
    }
  });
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
  FetchBookPage([this](std::optional<std::string> bookPage) {
    if (!bookPage) return;
    const std::optional<std::string> txtAddress = FindTxtAddress(*bookPage);
    if (!txtAddress) {
      view_.Message("对不起，此文没有下载链接");
      return;
    }
    // Only web addresses go to a browser; either way the user learns where
    // the book is when it cannot be opened for them.
    if (!IsWebAddress(*txtAddress)) {
      view_.Message("下载地址不是网页地址，没有交给浏览器：\n" + GbkToUtf8(*txtAddress), BoxIcon::Exclamation);
      return;
    }
    const std::string argument = BrowserArgument(*txtAddress);
    if (!view_.OpenInBrowser(argument))
      view_.Message("无法启动浏览器。下载地址如下，请复制后在浏览器中打开：\n" + argument, BoxIcon::Exclamation);
  });
}

void ReadingCommands::OpenBookIndex(std::function<void()> then) {
  FetchBookPage([this, then = std::move(then)](std::optional<std::string> bookPage) {
    if (bookPage) LoadIndex(FindIndexAddress(*bookPage), then);
  });
}

// A failed fetch leaves the list empty, so the index can be asked for again.
// A new index drops the chapter read ahead: it may be another book's.
void ReadingCommands::LoadIndex(const std::string& indexAddress, std::function<void()> then) {
  view_.DeleteAllRows();
  aheadAddress_.clear();
  aheadPage_.reset();
  view_.StopFetchAhead();
  view_.Fetch(indexAddress, LoadPlace::ChapterList,
              [this, indexAddress, then = std::move(then)](std::optional<std::string> indexPage) {
                if (indexPage) {
                  std::vector<ChapterRow> rows = ParseChapterIndex(indexAddress, *indexPage);
                  view_.AppendRows(rows);
                  record_.RecordIndex(indexAddress, std::move(rows));
                  MarkLastRead();
                }
                then();
              });
}

// The title is shown before the fetch, so after a failed one it names the
// chapter that could not be read while the pane still shows the last one.
// The chapter read ahead is taken without asking the site again.
void ReadingCommands::LoadChapter(int row) {
  const ChapterRow chapter = view_.Row(row);
  view_.ShowChapterTitle(chapter.title);
  if (aheadPage_ && chapter.address == aheadAddress_) {
    const std::string page = std::move(*aheadPage_);
    aheadPage_.reset();
    view_.StopFetch();
    ShowChapter(row, page);
    return;
  }
  view_.Fetch(chapter.address, LoadPlace::ReadingPane, [this, row](std::optional<std::string> page) {
    if (page) ShowChapter(row, *page);
  });
}

void ReadingCommands::ShowChapter(int row, const std::string& page) {
  view_.ShowChapterText(ExtractChapterText(page));
  currentChapter_ = row;
  record_.RecordOpened(view_.Row(row));
  view_.RedrawRow(row);
  ReadAheadAfter(row);
}

// Where the reader left this book: its row selected and in view, nothing
// opened until the user says so. Whichever comes last, the index or the
// book's history from the library, marks it.
void ReadingCommands::MarkLastRead() {
  const std::string& last = record_.LastChapter();
  if (last.empty()) return;
  for (int row = 0; row < view_.RowCount(); ++row) {
    if (view_.Row(row).address == last) {
      view_.MarkRow(row);
      return;
    }
  }
}

// At most one chapter ahead; a failed read-ahead says nothing, and 下一页
// then fetches as usual.
void ReadingCommands::ReadAheadAfter(int row) {
  aheadPage_.reset();
  if (row + 1 >= view_.RowCount()) {
    aheadAddress_.clear();
    view_.StopFetchAhead();
    return;
  }
  aheadAddress_ = view_.Row(row + 1).address;
  view_.FetchAhead(aheadAddress_, [this, address = aheadAddress_](std::optional<std::string> page) {
    if (page && address == aheadAddress_) aheadPage_ = std::move(page);
  });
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
void ReadingCommands::FetchBookPage(ReadingView::PageArrived done) {
  std::string address;
  try {
    address = ReadBookAddress();
  } catch (const HandOffError& error) {
    view_.Message(std::string("无法读取这本书的地址：") + error.what(), BoxIcon::Exclamation);
    return;
  }
  ChooseBook(address);
  view_.Fetch(address, LoadPlace::ChapterList, std::move(done));
}

void ReadingCommands::ChooseBook(const std::string& address) {
  record_.Choose(address, [this] {
    view_.RedrawAllRows();
    MarkLastRead();
  });
}

}  // namespace quillmere
