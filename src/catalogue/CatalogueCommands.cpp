#include "catalogue/CatalogueCommands.h"

#include <algorithm>
#include <charconv>

#include "app/Utf8Text.h"
#include "catalogue/HandOff.h"
#include "site/Settings.h"
#include "site/SiteAddress.h"

namespace quillmere {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int CategoryForButton(int buttonId) {
  const auto at = std::find(CategoryButtonIds.begin(), CategoryButtonIds.end(), buttonId);
  return at == CategoryButtonIds.end() ? 0 : static_cast<int>(at - CategoryButtonIds.begin()) + 1;
}

std::optional<int> ParsePageNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // from_chars takes a minus sign but not a plus sign.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool InMouseGuard(int x, int y) { return x >= 710 && x < 740 && y >= 200 && y < 219; }

void CatalogueCommands::LoadCataloguePage(const std::string& address) {
  m_view.DeleteAllRows();
  const std::optional<std::string> page = m_view.FetchListPage(address);
  if (!page) return;
  CatalogueListing listing = ParseCataloguePage(*page);
  m_nLastPage = listing.lastPage;
  for (const CatalogueRow& row : listing.rows) m_view.AppendRow(row);
}

// Without a category there is no address and nothing is loaded: the page
// number the command changed stays changed.
void CatalogueCommands::LoadCurrentPage() {
  if (const std::optional<std::string> address = ListAddress(m_nCategory, m_nPage)) LoadCataloguePage(*address);
}

void CatalogueCommands::ChooseCategory(int category) {
  const std::optional<std::string> address = FirstPageAddress(category);
  if (!address) return;
  LoadCataloguePage(*address);
  m_nCategory = category;
  m_nPage = 1;
}

void CatalogueCommands::FirstPage() {
  m_nPage = 1;
  LoadCurrentPage();
}

void CatalogueCommands::NextPage() {
  if (m_nPage == 0) {
    m_view.Message(Utf8Text("已经是首页了"));
    return;
  }
  if (m_nPage >= m_nLastPage) {
    m_view.Message(Utf8Text("已经是最后一页了"));
    return;
  }
  ++m_nPage;
  LoadCurrentPage();
}

// Only page 1 counts as the first page here: from page 0 this goes on to -1.
void CatalogueCommands::PreviousPage() {
  if (m_nPage == 1) {
    m_view.Message(Utf8Text("已经是首页了"));
    return;
  }
  if (m_nPage > m_nLastPage) {
    m_view.Message(Utf8Text("已经是最后一页了"));
    return;
  }
  --m_nPage;
  LoadCurrentPage();
}

void CatalogueCommands::LastPage() {
  m_nPage = m_nLastPage;
  LoadCurrentPage();
}

// The exchange's outcome is not consulted: a refused edit leaves the current
// page as it was and the command goes on with it.
void CatalogueCommands::GoToPage() {
  ExchangeFromControls();
  if (m_nPage == 0) {
    m_view.Message(Utf8Text("请输入页码"));
    return;
  }
  if (m_nPage > m_nLastPage) {
    m_view.Message(Utf8Text("您输入的页码太大，最大页码为 ") + wxString::Format("%d", m_nLastPage));
    return;
  }
  LoadCurrentPage();
}

void CatalogueCommands::OpenBook() {
  const CatalogueRow row = m_view.RowAtSelectionMark().value_or(CatalogueRow{});
  try {
    WriteHandOffFiles(row);
  } catch (const HandOffError& error) {
    m_view.Message(Utf8Text("无法打开这本书：") + wxString(error.what(), wxConvLibc), BoxIcon::Exclamation);
    return;
  }
  if (row.latestChapter.empty()) {
    m_view.Message(Utf8Text("没有文章列表"));
    return;
  }
  m_view.RunReadingWindow();
}

void CatalogueCommands::ContactMessage() {
  m_view.Message(Utf8Text("有什么问题请联系软件作者 ") + Utf8Text(ContactNumber) + Utf8Text("！！！"));
}

void CatalogueCommands::AdvertisingMessage() {
  m_view.Message(Utf8Text("如需投放广告，请联系软件客服") + Utf8Text(ContactNumber));
}

bool CatalogueCommands::ExchangeFromControls() {
  const std::optional<int> page = ParsePageNumber(m_view.PageEditText().utf8_string());
  if (!page) {
    m_view.Message(Utf8Text("请键入一个整数。"), BoxIcon::Exclamation);
    m_view.SelectPageEdit();
    return false;
  }
  m_nPage = *page;
  return true;
}

}  // namespace quillmere
