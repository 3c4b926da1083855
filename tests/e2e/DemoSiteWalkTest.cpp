// The reader's road through a real site: the quillmere-demo-site program,
// started on a free port, walked with the real fetcher from a category list
// to a book, its chapter index, a chapter and its TXT download.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "AltContent.h"
#include "AltPaths.h"
#include "DemoSiteProcess.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "pages/CataloguePage.h"
#include "pages/BookPage.h"
#include "pages/ChapterText.h"
#include "text/GbkText.h"
#include "site/PageFetcher.h"
#include "site/SearchAddress.h"
#include "site/SiteAddress.h"
#include "text/AddressEncoding.h"

namespace quillmere::demo {
namespace {

constexpr const char* Agent = "quillmere_e2e_test";

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

class DemoSiteWalk : public ::testing::Test {
 protected:
  DemoSiteProcess site;

  // The reader aimed at this site, which runs on a port of its own.
  std::string OnTestSite(const std::optional<std::string>& address) const {
    EXPECT_TRUE(address.has_value() && address->starts_with(site.Base()));
    return address.value_or("");
  }

  std::string Fetch(const std::string& address) const {
    const FetchResult result = FetchPageText(address, Agent);
    EXPECT_TRUE(result.ok) << address << ": " << result.errorText;
    EXPECT_FALSE(result.pageText.empty()) << address;
    return result.pageText;
  }
};

TEST_F(DemoSiteWalk, FromCategoryListToChapterTextAndTxtAddress) {
  const Book expected = BookOf(*FindCategory(1), 1);

  // Category 1, first page: the pager's last page and the first book.
  const CatalogueListing listing = ParseCataloguePage(Fetch(OnTestSite(FirstPageAddress(site.Base(), 1))));
  EXPECT_EQ(listing.lastPage, 512);
  ASSERT_EQ(listing.rows.size(), 30u);
  const CatalogueRow& row = listing.rows.front();
  EXPECT_EQ(GbkToUtf8(row.title), expected.title);
  EXPECT_EQ(GbkToUtf8(row.author), expected.author);
  EXPECT_EQ(GbkToUtf8(row.latestChapter), LatestChapter(expected));
  EXPECT_EQ(row.bookAddress, site.Base() + BookPath(expected.id));

  // The book page, as the reading window fetches it from the hand-off.
  const std::string bookPage = Fetch(row.bookAddress);
  const std::string indexAddress = FindIndexAddress(bookPage);
  EXPECT_EQ(indexAddress, site.Base() + IndexPath(expected.id));

  // Its chapter index: 3,000 chapters with addresses in the book's directory.
  const std::vector<ChapterRow> chapters = ParseChapterIndex(indexAddress, Fetch(indexAddress));
  ASSERT_EQ(chapters.size(), 3000u);
  EXPECT_EQ(chapters.front().address, site.Base() + BookDirectory(expected.id) + "1.html");
  EXPECT_EQ(GbkToUtf8(chapters.back().title), LatestChapter(expected));

  // A chapter: its text, paragraph by paragraph.
  const std::vector<std::string> paragraphs = ChapterParagraphs(expected, 42);
  const std::string text = ExtractChapterText(Fetch(chapters[41].address));
  EXPECT_TRUE(text.starts_with(Gbk(paragraphs.front()) + "\r\n\r\n")) << GbkToUtf8(text.substr(0, 200));
  EXPECT_TRUE(text.ends_with("\r\n\r\n" + Gbk(paragraphs.back())));

  // The TXT download: its address, and the whole book behind it.
  const std::optional<std::string> txtAddress = FindTxtAddress(bookPage);
  ASSERT_EQ(txtAddress, site.Base() + TxtPath(expected.id));
  const std::string txt = Fetch(*txtAddress);
  EXPECT_TRUE(txt.starts_with(Gbk("《" + expected.title + "》作者：" + expected.author))) << GbkToUtf8(txt.substr(0, 80));
  EXPECT_NE(txt.find(Gbk(paragraphs.back())), std::string::npos);

  // The last list page, and category 10 whose list address has no class.
  const CatalogueListing last = ParseCataloguePage(Fetch(OnTestSite(ListAddress(site.Base(), 1, 512))));
  EXPECT_EQ(last.lastPage, 512);
  EXPECT_EQ(last.rows.size(), 17u);

  const CatalogueListing finished = ParseCataloguePage(Fetch(OnTestSite(FirstPageAddress(site.Base(), 10))));
  EXPECT_EQ(finished.lastPage, LastPage(*FindCategory(10)));
  ASSERT_EQ(finished.rows.size(), 30u);
  EXPECT_EQ(GbkToUtf8(finished.rows.front().title), BookOf(*FindCategory(10), 1).title);

  // The book without a TXT download and the one without chapters.
  const std::string noTxt = Fetch(listing.rows[static_cast<int>(Awkward::NoTxt) - 1].bookAddress);
  EXPECT_EQ(FindTxtAddress(noTxt), std::nullopt);
  EXPECT_FALSE(FindIndexAddress(noTxt).empty());
  const CatalogueRow& empty = listing.rows[static_cast<int>(Awkward::NoChapters) - 1];
  EXPECT_EQ(empty.latestChapter, "");
  const std::string emptyIndex = FindIndexAddress(Fetch(empty.bookAddress));
  EXPECT_TRUE(ParseChapterIndex(emptyIndex, Fetch(emptyIndex)).empty());

  // An address the site does not have: its 404 is a failed fetch that says
  // so, not an empty page.
  const FetchResult missing = FetchPageText(site.Base() + "/html/100/100001/3001.html", Agent);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_NE(missing.errorText.find("404"), std::string::npos) << missing.errorText;

  EXPECT_EQ(site.Stop(), 0) << "the demo site should end cleanly on SIGTERM";
}

// The site's search as the reader sends it: the title as percent-encoded
// GBK in the built-in search address; the book found opens like one from a
// category.
TEST_F(DemoSiteWalk, SearchFindsABookByItsTitle) {
  const Book expected = BookOf(*FindCategory(4), 17);
  const std::string address = SearchAddress(DefaultSearchAddress(site.Base()), Utf8ToGbkExactly(expected.title).gbk);
  const CatalogueListing results = ParseSearchResultsPage(Fetch(address));
  const auto found = std::find_if(results.rows.begin(), results.rows.end(), [&](const CatalogueRow& row) {
    return row.bookAddress == site.Base() + BookPath(expected.id);
  });
  ASSERT_NE(found, results.rows.end());
  const CatalogueRow& row = *found;
  EXPECT_EQ(GbkToUtf8(row.title), expected.title);
  EXPECT_EQ(GbkToUtf8(row.author), expected.author);
  EXPECT_EQ(FindIndexAddress(Fetch(row.bookAddress)), site.Base() + IndexPath(expected.id));
}

// The second site on the same server: a search with one hit is answered
// with a redirect, which the fetcher follows to the book page.
TEST_F(DemoSiteWalk, TheSecondSitesOneHitSearchLeadsToTheBook) {
  const Book book = *FindAltBook(1);
  const FetchResult result =
      FetchPageText(site.Base() + AltSearchPath(EncodeAddressForFetch(book.title, [](char c) { return c == '&'; })), Agent);
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.address, site.Base() + AltBookPath(book.id));
  EXPECT_NE(result.pageText.find("<h1>灯火&amp;书卷</h1>"), std::string::npos);
}

}  // namespace
}  // namespace quillmere::demo
