#include "DemoExportedBook.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "DemoSite.h"
#include "PageBuilders.h"
#include "SitePaths.h"
#include "pages/BookPage.h"
#include "pages/ChapterText.h"
#include "text/GbkText.h"

namespace quillmere::demo {
namespace {

// The page at an address of the site, as the fetcher would hand it on.
std::string PageText(std::string_view address, std::string_view siteBase) {
  if (!address.starts_with(siteBase)) throw std::runtime_error("not an address of the site: " + std::string(address));
  const DemoPage page = RenderDemoPage(address.substr(siteBase.size()), siteBase);
  if (page.status != 200) throw std::runtime_error("no page at " + std::string(address));
  return AsPageText(page.body);
}

}  // namespace

ExportedBook ReadWholeBook(const Book& book, std::string_view siteBase) {
  ExportedBook read;
  read.title = Utf8ToGbk(book.title);
  read.author = Utf8ToGbk(book.author);
  read.address = std::string(siteBase) + BookPath(book.id);
  read.modified = std::chrono::sys_days{std::chrono::year{2024} / std::chrono::June / 30} + std::chrono::hours{8};
  const std::string indexAddress = FindIndexAddress(PageText(read.address, siteBase));
  for (const ChapterRow& row : ParseChapterIndex(indexAddress, PageText(indexAddress, siteBase)))
    read.chapters.push_back({row.title, ExtractChapterText(PageText(row.address, siteBase))});
  return read;
}

}  // namespace quillmere::demo
