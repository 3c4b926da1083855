#include "commands/ReadingCommands.h"

#include <algorithm>

#include "commands/LayoutBox.h"
#include "pages/SuspectChapter.h"
#include "site/WebAddress.h"
#include "text/GbkText.h"
#include "userfiles/HandOff.h"

namespace quillmere {
namespace {

// "     著": five blanks, then 著 in GBK.
constexpr const char* AuthorSuffix = "     \xD6\xF8";

// Said when the site's index page lists no chapters of a book whose
// downloaded chapters are then listed from the library.
constexpr const char* EmptySiteIndexNote = "网站的目录页上没有列出章节，已按书库里保存的目录列出这本书下载的章节。";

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
  if (read)
    record_.AddBook({facts.title, facts.latestChapter, facts.author, facts.updateTime, record_.Book()}, site_.Key());
}

ChapterRow ReadingCommands::Row(int index) const {
  if (index < 0 || index >= RowCount()) return {};
  return rows_[static_cast<std::size_t>(index)];
}

bool ReadingCommands::StopLoads() {
  const bool loading = Loading();
  view_.StopFetch(Load::Index);
  view_.StopFetch(Load::Chapter);
  view_.StopFetch(Load::TxtBookPage);
  view_.StopFetchAhead();
  ++indexLoads_;
  ++chapterLoads_;
  indexLoading_ = chapterLoading_ = txtLoading_ = false;
  afterIndex_ = nullptr;
  view_.ShowChapterTitle(chapterTitle_);
  return loading;
}

// While the index loads, either command joins that load: what it is to do
// once the index is listed stays, 在线阅读 making it read the first chapter.
void ReadingCommands::ViewIndex() {
  if (RowCount() > 0) {
    view_.Message("目录已经显示");
    return;
  }
  if (!indexLoading_) OpenBookIndex([] {});
}

void ReadingCommands::ReadOnline() {
  if (RowCount() > 0) {
    view_.Message("请双击文章目录中文章的标题即可");
    return;
  }
  auto readFirst = [this] {
    if (RowCount() > 0) {
      ExpandPane();
      LoadChapter(0);
    }
  };
  if (indexLoading_) afterIndex_ = std::move(readFirst);
  else OpenBookIndex(std::move(readFirst));
}

void ReadingCommands::OpenSelectedChapter() {
  ExpandPane();
  LoadChapter(selectionMark_);
}

// A step goes from the chapter asked for last: the one on its way, or else
// the one shown.
int ReadingCommands::SteppingFrom() const { return chapterLoading_ ? askedChapter_ : currentChapter_; }

void ReadingCommands::GoToNextChapter() {
  const int from = SteppingFrom();
  if (from >= RowCount() - 1) {
    view_.Message("已经是最后一页了");
    return;
  }
  LoadChapter(from + 1);
}

void ReadingCommands::GoToPreviousChapter() {
  const int from = SteppingFrom();
  if (from <= 0) {
    view_.Message("已经是首页了");
    return;
  }
  LoadChapter(from - 1);
}

void ReadingCommands::ReadOnFromEnd() {
  if (RowCount() == 0 || currentChapter_ < 0) return;
  GoToNextChapter();
}

void ReadingCommands::ReadBackFromTop() {
  if (RowCount() == 0 || currentChapter_ < 0) return;
  const int from = SteppingFrom();
  if (from <= 0) {
    view_.Message("已经是首页了");
    return;
  }
  LoadChapter(from - 1, PanePlace::Kind::End);
}

void ReadingCommands::KeepPlace() {
  if (!shownAddress_.empty()) record_.RecordPlace(shownAddress_, view_.FirstShownCharacter());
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
  FetchBookPage(Load::TxtBookPage, [this](std::optional<ArrivedPage> bookPage) {
    txtLoading_ = false;
    if (!bookPage) return;
    const SitePage page{record_.Book(), bookPage->text, bookPage->contentType};
    const std::optional<std::string> txtAddress = site_.ReadBook(page).txtAddress;
    // A book page that is not in its layout is no proof that the book has
    // no download.
    if (!txtAddress) {
      if (!SaysLayoutChanged(view_, site_, PageKind::Book, page)) view_.Message("对不起，此文没有下载链接");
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

// No rows: the index could not be loaded, and its boxes have said why.
void ReadingCommands::OpenChapterAt(const std::string& chapterAddress) {
  OpenBookIndex([this, chapterAddress] {
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [&chapterAddress](const ChapterRow& row) { return row.address == chapterAddress; });
    if (found == rows_.end()) {
      if (RowCount() > 0) view_.Message("这本书的目录里已经没有这一章了：\n" + GbkToUtf8(chapterAddress));
      return;
    }
    const int row = static_cast<int>(found - rows_.begin());
    view_.SelectRow(row);
    ExpandPane();
    LoadChapter(row);
  });
}

void ReadingCommands::OpenBookIndex(std::function<void()> then) {
  afterIndex_ = std::move(then);
  const bool started = FetchBookPage(Load::Index, [this](std::optional<ArrivedPage> bookPage) {
    if (!bookPage) {
      OpenStoredIndex();
      return;
    }
    const SitePage page{record_.Book(), bookPage->text, bookPage->contentType};
    if (!SaysLayoutChanged(view_, site_, PageKind::Book, page)) {
      // A book page that lists its chapters itself is not asked for again.
      const std::string indexAddress = site_.ReadBook(page).indexAddress;
      if (indexAddress == page.address) LoadIndex(indexAddress, *bookPage);
      else LoadIndex(indexAddress);
    } else {
      indexLoading_ = false;
      afterIndex_ = nullptr;
    }
  });
  if (!started) afterIndex_ = nullptr;
}

void ReadingCommands::IndexEnded() {
  std::function<void()> then = std::move(afterIndex_);
  afterIndex_ = nullptr;
  if (then) then();
}

// A failed fetch leaves the list empty, so the index can be asked for again.
// A new index drops the chapter read ahead: it may be another book's. An
// index that lists no chapters is not recorded: it would take the place of
// the one the book's downloaded chapters are listed by, which are then
// listed from the library instead.
void ReadingCommands::LoadIndex(const std::string& indexAddress, std::optional<ArrivedPage> firstPage) {
  rows_.clear();
  selectionMark_ = -1;
  view_.ShowRows(rows_);
  aheadAddress_.clear();
  aheadText_.reset();
  view_.StopFetchAhead();
  indexLoading_ = true;
  auto pages = std::make_shared<IndexPages>(site_, indexAddress);
  if (firstPage) {
    IndexPageArrived(pages, *firstPage);
    return;
  }
  view_.Fetch(indexAddress, Load::Index, [this, pages](std::optional<ArrivedPage> indexPage) {
    if (!indexPage) {
      OpenStoredIndex();
      return;
    }
    IndexPageArrived(pages, *indexPage);
  });
}

// Each further page of the index is one more load of the index; a page
// that cannot be had leaves the index as a failed first page does.
void ReadingCommands::IndexPageArrived(const std::shared_ptr<IndexPages>& pages, const ArrivedPage& page) {
  if (pages->Address() == pages->First() &&
      SaysLayoutChanged(view_, site_, PageKind::ChapterIndex, {pages->Address(), page.text, page.contentType})) {
    indexLoading_ = false;
    IndexEnded();
    return;
  }
  if (const std::optional<std::string> next = pages->Take(page.text, page.contentType)) {
    view_.Fetch(*next, Load::Index, [this, pages](std::optional<ArrivedPage> nextPage) {
      if (!nextPage) {
        OpenStoredIndex();
        return;
      }
      IndexPageArrived(pages, *nextPage);
    });
    return;
  }
  IndexArrived(pages->First(), pages->TakeChapters());
}

void ReadingCommands::IndexArrived(const std::string& indexAddress, std::vector<ChapterRow> rows) {
  if (rows.empty()) {
    if (record_.Loaded() && !record_.HasDownloads()) {
      indexLoading_ = false;
      IndexEnded();
    } else {
      OpenStoredIndex(EmptySiteIndexNote);
    }
    return;
  }
  indexLoading_ = false;
  rows_ = std::move(rows);
  view_.ShowRows(rows_);
  record_.RecordIndex(indexAddress, rows_);
  MarkLastRead();
  IndexEnded();
}

// The site could not be reached (its boxes have said so), or its index
// lists no chapters: a book with chapters downloaded is listed as the
// library last saw its index, so that those chapters can be read, and why
// (when not said already) is said once. The site's index is not asked for
// again while the list has rows; the chapters that were not downloaded are
// still fetched. The library answers in the order asked, so the book's
// downloaded chapters are known by the time its index arrives.
void ReadingCommands::OpenStoredIndex(const char* why) {
  indexLoading_ = true;
  record_.LoadIndex([this, load = ++indexLoads_, why](StoredIndex index) {
    if (load != indexLoads_) return;
    indexLoading_ = false;
    if (!index.chapters.empty() && record_.HasDownloads()) {
      rows_ = std::move(index.chapters);
      selectionMark_ = -1;
      view_.ShowRows(rows_);
      view_.ShowOfflineNote();
      if (why) view_.Message(why);
      MarkLastRead();
    }
    IndexEnded();
  });
}

// The title is shown before the fetch, so after a failed one it names the
// chapter that could not be read while the pane still shows the last one;
// a load stopped before it ended puts back the title of the pane. The
// chapter read ahead is taken without asking the site again, and a
// downloaded chapter is taken from the library; either supersedes a chapter
// load under way.
void ReadingCommands::LoadChapter(int row, PanePlace::Kind at) {
  const ChapterRow chapter = Row(row);
  view_.ShowChapterTitle(chapter.title);
  const unsigned load = ++chapterLoads_;
  askedChapter_ = row;
  askedPlace_ = at;
  if (aheadText_ && chapter.address == aheadAddress_) {
    const std::string text = std::move(*aheadText_);
    aheadText_.reset();
    view_.StopFetch(Load::Chapter);
    chapterLoading_ = false;
    if (aheadKept_) ShowText(row, text, record_.WasSuspect(chapter.address));
    else ShowChapter(row, text);
    return;
  }
  if (!record_.WasDownloaded(chapter.address)) {
    FetchChapter(row, chapter);
    return;
  }
  view_.StopFetch(Load::Chapter);
  chapterLoading_ = true;
  record_.LoadText(chapter.address, [this, row, chapter, load](std::optional<std::string> text) {
    if (load != chapterLoads_) return;
    // Gone from the library since the window learnt of it: the site has it.
    if (!text) {
      FetchChapter(row, chapter);
      return;
    }
    chapterLoading_ = false;
    ShowText(row, *text, record_.WasSuspect(chapter.address));
  });
}

std::shared_ptr<ChapterPages> ReadingCommands::PagesOf(const std::string& address) const {
  return std::make_shared<ChapterPages>(site_, address, [this](const std::string& part) {
    return std::any_of(rows_.begin(), rows_.end(), [&part](const ChapterRow& row) { return row.address == part; });
  });
}

void ReadingCommands::FetchChapter(int row, const ChapterRow& chapter) {
  chapterLoading_ = true;
  FetchChapterPage(row, PagesOf(chapter.address), chapter.title);
}

void ReadingCommands::FetchChapterPage(int row, const std::shared_ptr<ChapterPages>& pages, const std::string& title) {
  view_.Fetch(pages->Address(), Load::Chapter, [this, row, pages, title](std::optional<ArrivedPage> page) {
    if (!page) {
      chapterLoading_ = false;
      chapterTitle_ = title;
      return;
    }
    ChapterPageArrived(row, pages, title, *page);
  });
}

// A first page without the text's start leaves the pane and the current
// chapter as a failed fetch does, and nothing is read ahead from it. A
// chapter in parts is shown once whole, each part one more chapter load.
void ReadingCommands::ChapterPageArrived(int row, const std::shared_ptr<ChapterPages>& pages,
                                         const std::string& title, const ArrivedPage& page) {
  const bool first = !pages->Started();
  if (!first || !SaysLayoutChanged(view_, site_, PageKind::Chapter, {pages->Address(), page.text, page.contentType})) {
    if (pages->Take(page.text, page.contentType)) {
      FetchChapterPage(row, pages, title);
      return;
    }
    chapterLoading_ = false;
    chapterTitle_ = title;
    ShowChapter(row, pages->Text());
    return;
  }
  chapterLoading_ = false;
  chapterTitle_ = title;
}

// A downloaded chapter kept with a suspect text is fetched only by
// 重新下载: a trusted text then takes its place in the library.
void ReadingCommands::ShowChapter(int row, const std::string& text) {
  const bool suspect = JudgeChapterText(text, record_.MedianLength()).Suspect();
  const ChapterRow chapter = Row(row);
  if (!suspect && record_.WasSuspect(chapter.address)) record_.KeepText(chapter, row, text);
  ShowText(row, text, suspect);
}

// A chapter load of the library's under way is dropped: the site is asked,
// and the new text shown from its top.
void ReadingCommands::RedownloadChapter() {
  if (!suspectShown_ || currentChapter_ < 0) return;
  view_.ShowChapterTitle(Row(currentChapter_).title);
  ++chapterLoads_;
  askedChapter_ = currentChapter_;
  askedPlace_ = PanePlace::Kind::Top;
  FetchChapter(currentChapter_, Row(currentChapter_));
}

// The book's last chapter opens where the reader left it; the place in the
// chapter the pane leaves is recorded first, so that this holds for the
// chapter shown as well.
void ReadingCommands::ShowText(int row, const std::string& text, bool suspect) {
  KeepPlace();
  PanePlace place{askedPlace_, 0};
  if (askedPlace_ == PanePlace::Kind::Top && Row(row).address == record_.LastChapter() && record_.LastPlace() > 0)
    place = {PanePlace::Kind::At, record_.LastPlace()};
  view_.ShowChapterText(text, place);
  shownAddress_ = Row(row).address;
  suspectShown_ = suspect;
  view_.ShowSuspectNote(suspect ? SuspectChapterNote : "");
  currentChapter_ = row;
  chapterTitle_ = Row(row).title;
  record_.RecordOpened(Row(row));
  view_.RedrawRow(row);
  ReadAheadAfter(row);
}

// Where the reader left this book: its row selected and in view, nothing
// opened until the user says so. Whichever comes last, the index or the
// book's history from the library, marks it.
void ReadingCommands::MarkLastRead() {
  const std::string& last = record_.LastChapter();
  if (last.empty()) return;
  for (int row = 0; row < RowCount(); ++row) {
    if (rows_[static_cast<std::size_t>(row)].address == last) {
      view_.SelectRow(row);
      return;
    }
  }
}

// At most one chapter ahead, from the library when it was downloaded; a
// failed read-ahead says nothing, and 下一页 then loads as usual.
void ReadingCommands::ReadAheadAfter(int row) {
  aheadText_.reset();
  if (row + 1 >= RowCount()) {
    aheadAddress_.clear();
    view_.StopFetchAhead();
    return;
  }
  aheadAddress_ = Row(row + 1).address;
  if (!record_.WasDownloaded(aheadAddress_)) {
    FetchAheadPage(PagesOf(aheadAddress_));
    return;
  }
  view_.StopFetchAhead();
  record_.LoadText(aheadAddress_, [this, address = aheadAddress_](std::optional<std::string> text) {
    if (!text || address != aheadAddress_) return;
    aheadText_ = std::move(text);
    aheadKept_ = true;
  });
}

// A page not in its layout, or a block page, read ahead is not kept:
// 下一页 asks the site again, and says what it finds.
void ReadingCommands::FetchAheadPage(const std::shared_ptr<ChapterPages>& pages) {
  view_.FetchAhead(pages->Address(), [this, pages, address = aheadAddress_](std::optional<ArrivedPage> page) {
    if (!page || address != aheadAddress_) return;
    if (!pages->Started() && site_.LayoutMismatch(PageKind::Chapter, {pages->Address(), page->text, page->contentType}))
      return;
    if (pages->Take(page->text, page->contentType)) {
      FetchAheadPage(pages);
      return;
    }
    std::string text = pages->Text();
    if (JudgeChapterText(text, record_.MedianLength()).Suspect()) return;
    aheadText_ = std::move(text);
    aheadKept_ = false;
  });
}

void ReadingCommands::ExpandPane() {
  if (!collapsed_) return;
  SetWidth(ExpandedWidth);
  view_.SetToggleCaption("关闭阅读页");
  collapsed_ = false;
}

// Left, top and bottom stay where the user (or the start) put them, as long
// as the window stays inside the work area: no wider than it, and moved left
// just enough when widening would cross its right edge.
void ReadingCommands::SetWidth(int width) {
  ScreenRect window = view_.WindowRect();
  const ScreenRect area = view_.WorkArea();
  window.width = std::min(width, area.width);
  const int right = area.x + area.width;
  if (window.x + window.width > right) window.x = std::max(area.x, right - window.width);
  view_.MoveWindow(window);
}

// Address.txt is read afresh for every command that needs the book page:
// the catalogue window may have rewritten it.
bool ReadingCommands::FetchBookPage(Load load, ReadingView::PageArrived done) {
  std::string address;
  try {
    address = ReadBookAddress();
  } catch (const HandOffError& error) {
    view_.Message(std::string("无法读取这本书的地址：") + error.what(), BoxIcon::Exclamation);
    return false;
  }
  ChooseBook(address);
  if (load == Load::Index) ++indexLoads_;
  (load == Load::Index ? indexLoading_ : txtLoading_) = true;
  view_.Fetch(address, load, std::move(done));
  return true;
}

void ReadingCommands::ChooseBook(const std::string& address) {
  record_.Choose(address, [this] {
    view_.RedrawAllRows();
    MarkLastRead();
  });
}

}  // namespace quillmere
