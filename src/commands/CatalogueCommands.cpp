#include "commands/CatalogueCommands.h"

#include <limits>
#include <utility>

#include "commands/ContactTexts.h"
#include "commands/LayoutBox.h"
#include "commands/PageNumber.h"
#include "site/SiteAddress.h"
#include "userfiles/HandOff.h"

namespace quillmere {

void CatalogueCommands::Begin() {
  if (!loading_) settled_ = {category_, page_, rows_};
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
  view_.FetchListPage(address, [this](std::optional<std::string> page) { PageArrived(std::move(page)); });
}

// The commands that waited for this page run now, in turn; the first of them
// that loads a page starts a new round of loading for the rest.
void CatalogueCommands::PageArrived(std::optional<std::string> page) {
  loading_ = false;
  lastPageKnown_ = true;
  if (page && !SaysLayoutChanged(view_, PageKind::CatalogueList, *page)) {
    CatalogueListing listing = ParseCataloguePage(*page);
    lastPage_ = listing.lastPage;
    rows_ = std::move(listing.rows);
    view_.ShowRows(rows_);
  }
  std::vector<Command> waiting = std::move(waiting_);
  waiting_.clear();
  for (const Command command : waiting) (this->*command)();
}

// Without a category there is no address and nothing is loaded: the page
// number the command changed stays changed.
void CatalogueCommands::LoadPage(int page) {
  page_ = page;
  if (const std::optional<std::string> address = ListAddress(settings_.siteBase, category_, page))
    LoadCataloguePage(*address);
}

void CatalogueCommands::ChooseCategory(int category) {
  const std::optional<std::string> address = FirstPageAddress(settings_.siteBase, category);
  if (!address) return;
  Begin();
  waiting_.clear();
  category_ = category;
  page_ = 1;
  lastPageKnown_ = false;
  LoadCataloguePage(*address);
}

void CatalogueCommands::GoToFirstPage() {
  Begin();
  waiting_.clear();
  LoadPage(1);
}

void CatalogueCommands::GoToNextPage() {
  Begin();
  RunWithLastPage(&CatalogueCommands::NextPage);
}

void CatalogueCommands::NextPage() {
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

void CatalogueCommands::LastPageOfCategory() { LoadPage(lastPage_); }

// The edit is read when the command is given, as the user typed it; whether
// it could be read is not consulted: a refused edit leaves the current page
// as it was and the command goes on with it.
void CatalogueCommands::GoToTypedPage() {
  Begin();
  ReadPageEdit();
  RunWithLastPage(&CatalogueCommands::TypedPage);
}

void CatalogueCommands::TypedPage() {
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
  const CatalogueRow row = MarkedRow().value_or(CatalogueRow{});
  try {
    WriteHandOffFiles(row);
  } catch (const HandOffError& error) {
    view_.Message(std::string("无法打开这本书：") + error.what(), BoxIcon::Exclamation);
    return;
  }
  if (row.latestChapter.empty()) {
    view_.Message("没有文章列表");
    return;
  }
  view_.RunReadingWindow();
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
