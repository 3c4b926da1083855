#include "commands/CatalogueCommands.h"

#include <limits>

#include "commands/ContactTexts.h"
#include "commands/PageNumber.h"
#include "userfiles/HandOff.h"
#include "site/SiteAddress.h"

namespace quillmere {

void CatalogueCommands::LoadCataloguePage(const std::string& address, std::function<void()> then) {
  view_.DeleteAllRows();
  view_.FetchListPage(address, [this, then = std::move(then)](std::optional<std::string> page) {
    if (page) {
      CatalogueListing listing = ParseCataloguePage(*page);
      lastPage_ = listing.lastPage;
      for (const CatalogueRow& row : listing.rows) view_.AppendRow(row);
    }
    then();
  });
}

// Without a category there is no address and nothing is loaded: the page
// number the command changed stays changed.
void CatalogueCommands::LoadPage(int page) {
  const std::optional<std::string> address = ListAddress(settings_.siteBase, category_, page);
  if (!address) {
    page_ = page;
    return;
  }
  LoadCataloguePage(*address, [this, page] { page_ = page; });
}

void CatalogueCommands::ChooseCategory(int category) {
  const std::optional<std::string> address = FirstPageAddress(settings_.siteBase, category);
  if (!address) return;
  LoadCataloguePage(*address, [this, category] {
    category_ = category;
    page_ = 1;
  });
}

void CatalogueCommands::GoToFirstPage() { LoadPage(1); }

void CatalogueCommands::GoToNextPage() {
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

// Only page 1 counts as the first page here: from page 0 this goes on to -1.
// The smallest int has no page before it, so it is the first page too
// rather than a wrap-around.
void CatalogueCommands::GoToPreviousPage() {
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

void CatalogueCommands::GoToLastPage() { LoadPage(lastPage_); }

// Whether the edit could be read is not consulted: a refused edit leaves the
// current page as it was and the command goes on with it.
void CatalogueCommands::GoToTypedPage() {
  ReadPageEdit();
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

void CatalogueCommands::OpenBook() {
  const CatalogueRow row = view_.RowAtSelectionMark().value_or(CatalogueRow{});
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

void CatalogueCommands::ShowContact() {
  view_.Message(ContactMessage(settings_));
}

void CatalogueCommands::ShowAdvertisingContact() {
  view_.Message(AdvertisingContactMessage(settings_));
}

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
