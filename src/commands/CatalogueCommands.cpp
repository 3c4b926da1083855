#include "commands/CatalogueCommands.h"

#include <limits>
#include <utility>

#include "commands/BookOpening.h"
#include "commands/ContactTexts.h"
#include "commands/LayoutBox.h"
#include "commands/PageNumber.h"
#include "site/SearchAddress.h"
#include "text/Blanks.h"

namespace quillmere {

void CatalogueCommands::UseSite(const Site& site) {
  view_.StopFetch();
  site_ = &site;
  loading_ = false;
  lastPageKnown_ = true;
  waiting_.clear();
  category_ = page_ = lastPage_ = 0;
  rows_.clear();
  selectionMark_ = -1;
  searchAddress_.clear();
  searchWords_.reset();
  resultsRead_ = true;
  settled_ = {};
  view_.ShowRows(rows_);
}

void CatalogueCommands::Begin() {
  if (!loading_) settled_ = {category_, page_, rows_, searchAddress_};
}

bool CatalogueCommands::StopLoading() {
  if (!loading_) return false;
  view_.StopFetch();
  loading_ = false;
  lastPageKnown_ = true;
  waiting_.clear();
  category_ = settled_.category;
  page_ = settled_.page;
  rows_ = std::move(settled_.rows);
  searchAddress_ = std::move(settled_.searchAddress);
  searchWords_.reset();
  selectionMark_ = -1;
  view_.ShowRows(rows_);
  return true;
}

void CatalogueCommands::RunWithLastPage(Command command) {
  if (lastPageKnown_) (this->*command)();
  else waiting_.push_back(command);
}

void CatalogueCommands::LoadCataloguePage(const std::string& address) {
  rows_.clear();
  selectionMark_ = -1;
  view_.ShowRows(rows_);
  loading_ = true;
  view_.FetchListPage(address, [this](std::optional<ArrivedPage> page, const std::string& from) {
    PageArrived(std::move(page), from);
  });
}

// The commands that waited for this page run now, in turn; the first of them
// that loads a page starts a new round of loading for the rest.
void CatalogueCommands::PageArrived(std::optional<ArrivedPage> page, const std::string& from) {
  loading_ = false;
  lastPageKnown_ = true;
  const std::optional<std::string> words = std::move(searchWords_);
  searchWords_.reset();
  const PageKind kind = searchAddress_.empty() ? PageKind::CatalogueList : PageKind::SearchResults;
  resultsRead_ = page.has_value();
  if (page && words && OpenedFoundBook(*page, from, *words)) {
    lastPage_ = 0;
  } else if (page && !SaysLayoutChanged(view_, *site_, kind, {from, page->text, page->contentType})) {
    // A single page of results carries no pager; a category's page without
    // one has no rows either.
    const SitePage listPage{from, page->text, page->contentType};
    CatalogueListing listing =
        kind == PageKind::CatalogueList ? site_->ReadList(listPage) : site_->ReadSearchResults(listPage);
    lastPage_ = listing.lastPage;
    rows_ = std::move(listing.rows);
    view_.ShowRows(rows_);
    if (words && rows_.empty()) view_.Message("没有找到与“" + *words + "”相关的书");
  } else if (words) {
    // Results that never came have no page count: paging says so.
    lastPage_ = 0;
  }
  std::vector<Command> waiting = std::move(waiting_);
  waiting_.clear();
  for (const Command command : waiting) (this->*command)();
}

// A site answers a search that found one book by sending the reader to that
// book's page. The book opens as a double-click on its row would open it,
// with the facts the page gives of itself.
bool CatalogueCommands::OpenedFoundBook(const ArrivedPage& page, const std::string& from, const std::string& words) {
  const std::optional<CatalogueRow> found = site_->FoundBook({from, page.text, page.contentType}, searchAddress_, words);
  if (!found) return false;
  OpenInReadingWindow(*found, LatestChapter::MayLack, Opening());
  return true;
}

// Without a category or a search there is no address and nothing is
// loaded: the page number the command changed stays changed.
void CatalogueCommands::LoadPage(int page) {
  page_ = page;
  if (!searchAddress_.empty()) {
    LoadCataloguePage(SearchResultsPageAddress(searchAddress_, page));
    return;
  }
  if (const std::optional<std::string> address = site_->ListAddress(category_, page)) LoadCataloguePage(*address);
}

bool CatalogueCommands::SaidResultsHaveOnePage() {
  if (searchAddress_.empty()) return false;
  if (!resultsRead_) {
    view_.Message("没有读到搜索结果，请按“首页”再读一次，或者重新搜索");
    return true;
  }
  if (lastPage_ > 1) return false;
  view_.Message("搜索结果只有一页");
  return true;
}

void CatalogueCommands::ChooseCategory(int category) {
  const std::optional<std::string> address = site_->ListAddress(category, 1);
  if (!address) return;
  Begin();
  waiting_.clear();
  searchAddress_.clear();
  searchWords_.reset();
  category_ = category;
  page_ = 1;
  lastPageKnown_ = false;
  LoadCataloguePage(*address);
}

// Like a category, a search takes the window to its results' first page when
// it is given, whatever the outcome of the load.
void CatalogueCommands::Search() {
  const std::string words(Trim(view_.SearchEditText(), TypedBlanks));
  if (words.empty()) {
    view_.Message("请输入书名");
    return;
  }
  SiteSearch search = site_->SearchFor(words);
  if (!search.lacking.empty()) {
    view_.Message("无法搜索“" + search.lacking + "”：网站使用的 GBK 编码里没有这个字符，请去掉或换掉它再搜索");
    return;
  }
  Begin();
  waiting_.clear();
  searchAddress_ = std::move(search.address);
  searchWords_ = words;
  category_ = 0;
  page_ = 1;
  lastPageKnown_ = false;
  LoadCataloguePage(searchAddress_);
}

// After results that never came, 首页 asks for them again.
void CatalogueCommands::GoToFirstPage() {
  Begin();
  waiting_.clear();
  if (lastPageKnown_ && resultsRead_ && SaidResultsHaveOnePage()) return;
  LoadPage(1);
}

void CatalogueCommands::GoToNextPage() {
  Begin();
  RunWithLastPage(&CatalogueCommands::NextPage);
}

void CatalogueCommands::NextPage() {
  if (SaidResultsHaveOnePage()) return;
  if (page_ == 0) {
    view_.Message("已经是首页了");
    return;
  }
  if (page_ >= lastPage_) {
    view_.Message("已经是最后一页了");
    return;
  }
  LoadPage(page_ + 1);
}

void CatalogueCommands::GoToPreviousPage() {
  Begin();
  RunWithLastPage(&CatalogueCommands::PreviousPage);
}

// Only page 1 counts as the first page here: from page 0 this goes on to -1.
// The smallest int has no page before it, so it is the first page too
// rather than a wrap-around.
void CatalogueCommands::PreviousPage() {
  if (SaidResultsHaveOnePage()) return;
  if (page_ == 1 || page_ == std::numeric_limits<int>::min()) {
    view_.Message("已经是首页了");
    return;
  }
  if (page_ > lastPage_) {
    view_.Message("已经是最后一页了");
    return;
  }
  LoadPage(page_ - 1);
}

void CatalogueCommands::GoToLastPage() {
  Begin();
  RunWithLastPage(&CatalogueCommands::LastPageOfCategory);
}

void CatalogueCommands::LastPageOfCategory() {
  if (SaidResultsHaveOnePage()) return;
  LoadPage(lastPage_);
}

// The edit is read when the command is given, as the user typed it; whether
// it could be read is not consulted: a refused edit leaves the current page
// as it was and the command goes on with it.
void CatalogueCommands::GoToTypedPage() {
  Begin();
  ReadPageEdit();
  RunWithLastPage(&CatalogueCommands::TypedPage);
}

void CatalogueCommands::TypedPage() {
  if (SaidResultsHaveOnePage()) return;
  if (page_ == 0) {
    view_.Message("请输入页码");
    return;
  }
  if (page_ > lastPage_) {
    view_.Message("您输入的页码太大，最大页码为 " + std::to_string(lastPage_));
    return;
  }
  LoadPage(page_);
}

std::optional<CatalogueRow> CatalogueCommands::MarkedRow() const {
  if (selectionMark_ < 0 || selectionMark_ >= static_cast<int>(rows_.size())) return std::nullopt;
  return rows_[static_cast<std::size_t>(selectionMark_)];
}

void CatalogueCommands::OpenBook() {
  OpenInReadingWindow(MarkedRow().value_or(CatalogueRow{}), LatestChapter::Needed, Opening());
}

OpeningWindow CatalogueCommands::Opening() {
  return {[this](const std::string& text, BoxIcon icon) { view_.Message(text, icon); },
          [this] { view_.RunReadingWindow(); }};
}

void CatalogueCommands::OpenShelf() { view_.RunShelfWindow(); }

void CatalogueCommands::ShowContact() { view_.Message(ContactMessage(settings_)); }

void CatalogueCommands::ShowAdvertisingContact() { view_.Message(AdvertisingContactMessage(settings_)); }

bool CatalogueCommands::ReadPageEdit() {
  const std::optional<int> page = ParsePageNumber(view_.PageEditText());
  if (!page) {
    view_.Message("请键入一个整数。", BoxIcon::Exclamation);
    view_.SelectPageEdit();
    return false;
  }
  page_ = *page;
  return true;
}

}  // namespace quillmere
