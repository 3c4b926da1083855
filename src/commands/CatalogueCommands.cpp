#include "commands/CatalogueCommands.h"

#include <limits>

#include "commands/ContactTexts.h"
#include "commands/PageNumber.h"
#include "userfiles/HandOff.h"
#include "site/SearchAddress.h"
#include "site/SiteAddress.h"
#include "text/GbkText.h"

namespace quillmere {

namespace {

// Blanks, tabs and ideographic spaces around the words are not part of them.
std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view IdeographicSpace = "\xE3\x80\x80";
  for (;;) {
    if (text.starts_with(' ') || text.starts_with('\t')) text.remove_prefix(1);
    else if (text.ends_with(' ') || text.ends_with('\t')) text.remove_suffix(1);
    else if (text.starts_with(IdeographicSpace)) text.remove_prefix(IdeographicSpace.size());
    else if (text.ends_with(IdeographicSpace)) text.remove_suffix(IdeographicSpace.size());
    else return text;
  }
}

}  // namespace

void CatalogueCommands::LoadCataloguePage(const std::string& address, Parse parse,
                                          std::function<void(const CatalogueListing*)> then) {
  view_.DeleteAllRows();
  view_.FetchListPage(address, [this, parse, then = std::move(then)](std::optional<std::string> page) {
    if (!page) {
      then(nullptr);
      return;
    }
    const CatalogueListing listing = parse(*page);
    lastPage_ = listing.lastPage;
    for (const CatalogueRow& row : listing.rows) view_.AppendRow(row);
    then(&listing);
  });
}

// Without a category or a search there is no address and nothing is loaded:
// the page number the command changed stays changed.
void CatalogueCommands::LoadPage(int page) {
  const auto then = [this, page](const CatalogueListing*) { page_ = page; };
  if (!searchAddress_.empty()) {
    LoadCataloguePage(SearchResultsPageAddress(searchAddress_, page), ParseSearchResultsPage, then);
    return;
  }
  const std::optional<std::string> address = ListAddress(settings_.siteBase, category_, page);
  if (!address) {
    page_ = page;
    return;
  }
  LoadCataloguePage(*address, ParseCataloguePage, then);
}

bool CatalogueCommands::SaidResultsHaveOnePage() {
  if (searchAddress_.empty() || lastPage_ > 1) return false;
  view_.Message("搜索结果只有一页");
  return true;
}

std::string CatalogueCommands::SearchTemplate() const {
  return settings_.searchAddress.value_or(DefaultSearchAddress(settings_.siteBase));
}

void CatalogueCommands::ChooseCategory(int category) {
  const std::optional<std::string> address = FirstPageAddress(settings_.siteBase, category);
  if (!address) return;
  LoadCataloguePage(*address, ParseCataloguePage, [this, category](const CatalogueListing*) {
    searchAddress_.clear();
    category_ = category;
    page_ = 1;
  });
}

// Like a category, a search takes the window to its results' first page
// whatever the outcome; after a failed fetch the results have no page count.
void CatalogueCommands::Search() {
  const std::string words(TrimBlanks(view_.SearchEditText()));
  if (words.empty()) {
    view_.Message("请输入书名");
    return;
  }
  const ExactGbk gbk = Utf8ToGbkExactly(words);
  if (!gbk.lacking.empty()) {
    view_.Message("无法搜索“" + gbk.lacking + "”：网站使用的 GBK 编码里没有这个字符，请去掉或换掉它再搜索");
    return;
  }
  const std::string address = SearchAddress(SearchTemplate(), gbk.gbk);
  LoadCataloguePage(address, ParseSearchResultsPage, [this, address, words](const CatalogueListing* results) {
    searchAddress_ = address;
    category_ = 0;
    page_ = 1;
    if (!results) lastPage_ = 0;
    else if (results->rows.empty()) view_.Message("没有找到与“" + words + "”相关的书");
  });
}

void CatalogueCommands::GoToFirstPage() {
  if (SaidResultsHaveOnePage()) return;
  LoadPage(1);
}

void CatalogueCommands::GoToNextPage() {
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

// Only page 1 counts as the first page here: from page 0 this goes on to -1.
// The smallest int has no page before it, so it is the first page too
// rather than a wrap-around.
void CatalogueCommands::GoToPreviousPage() {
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
  if (SaidResultsHaveOnePage()) return;
  LoadPage(lastPage_);
}

// Whether the edit could be read is not consulted: a refused edit leaves the
// current page as it was and the command goes on with it.
void CatalogueCommands::GoToTypedPage() {
  if (SaidResultsHaveOnePage()) return;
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
