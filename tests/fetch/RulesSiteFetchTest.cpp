// A site described by a rules file, fetched from a loopback server serving
// the demo site's second site, through the rules file shipped with it: its
// paged chapter list read from the book page on, and a book downloaded into
// a real library with a chapter that comes in two pages. What the server
// was asked shows that no page is fetched twice.
#include <gmock/gmock.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AltContent.h"
#include "AltPaths.h"
#include "DemoSite.h"
#include "FetchFixture.h"
#include "PageBuilders.h"
#include "PostedTasks.h"
#include "core/AltRulesFile.h"
#include "core/TempDirectory.h"
#include "download/BookDownload.h"
#include "jobs/SiteIndexRead.h"
#include "library/ChapterTexts.h"
#include "library/LibraryChapterSink.h"
#include "library/LibraryStore.h"
#include "sites/RulesSite.h"
#include "text/GbkText.h"
#include "text/HtmlEntities.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using quillmere::testing::LoopbackServer;
using quillmere::testing::ServedPage;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

class RulesSiteFetchTest : public quillmere::testing::InTempDirectory {
 protected:
  RulesSiteFetchTest() {
    server.SetFallback([this](const std::string& target) -> std::optional<ServedPage> {
      const demo::DemoPage page = demo::RenderDemoPage(target, server.Base());
      ServedPage served;
      served.status = page.status;
      served.body = page.body;
      served.contentType = page.contentType;
      served.location = page.location;
      return served;
    });
  }

  std::string BookAddress(int id) const { return server.Base() + demo::AltBookPath(id); }
  std::string ChapterAddress(int id, int chapter, int part = 1) const {
    return BookAddress(id) + demo::AltChapterFileName(chapter, part);
  }

  std::vector<std::string> Asked() const {
    std::vector<std::string> targets;
    for (const auto& request : server.Requests()) targets.push_back(request.target);
    return targets;
  }

  LoopbackServer server;
  const RulesSite site{quillmere::testing::ShippedAltRules(server.Base())};
  PostedTasks tasks;
};

std::string Shown(std::string_view programBytes) { return DecodeHtmlEntities(GbkToUtf8(programBytes)); }

TEST_F(RulesSiteFetchTest, APagedChapterListIsReadFromTheBookPageOnEachPageOnce) {
  const demo::Book book = *demo::FindAltBook(2);
  ASSERT_EQ(book.chapterCount, 3000);
  std::optional<SiteIndex> index;
  SiteIndexFailure failure;
  bool told = false;
  BackgroundFetcher fetcher(tasks.Poster());
  FetchSiteIndex(fetcher, site, BookAddress(2), Agent,
                 [&](std::optional<SiteIndex> read, const SiteIndexFailure& why) {
                   told = true;
                   index = std::move(read);
                   failure = why;
                 });
  ASSERT_TRUE(tasks.RunUntil([&] { return told; }, TestPatience));
  ASSERT_TRUE(index.has_value()) << failure.text;
  EXPECT_EQ(index->indexAddress, BookAddress(2));
  EXPECT_EQ(index->site, &site);
  EXPECT_FALSE(index->unchanged);

  ASSERT_EQ(index->chapters.size(), 3000u);
  for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
    const ChapterRow& row = index->chapters[static_cast<std::size_t>(chapter - 1)];
    EXPECT_EQ(row.address, ChapterAddress(2, chapter)) << chapter;
    EXPECT_EQ(Shown(row.title), demo::AltChapterTitle(book, chapter)) << chapter;
  }

  // The first page of the list is the book page itself, read once.
  std::vector<std::string> expected{demo::AltBookPath(2)};
  for (int page = 2; page <= demo::AltChapterListPages(book); ++page)
    expected.push_back(demo::AltBookPath(2) + demo::AltChapterListFileName(page));
  EXPECT_EQ(Asked(), expected);
}

TEST_F(RulesSiteFetchTest, ABookDownloadKeepsAChapterInTwoPagesWholeWithoutTheAdvertising) {
  const demo::Book book = *demo::FindAltBook(1);
  const std::string bookAddress = BookAddress(1);
  // The chapters as the book page lists them, read without the server.
  const demo::DemoPage bookPage = demo::RenderDemoPage(demo::AltBookPath(1), server.Base());
  const std::string bookText = demo::AsPageText(bookPage.body);
  const std::vector<ChapterRow> chapters =
      site.ReadIndexPage({bookAddress, bookText, bookPage.contentType}).chapters;
  ASSERT_EQ(chapters.size(), 3u);
  ASSERT_TRUE(demo::InTwoParts(2));

  const std::filesystem::path file = Directory() / LibraryFileName;
  LibraryStore(file).AddBook(CatalogueRow{site.ReadBook({bookAddress, bookText, {}}).title, "", "", "", bookAddress}, 1,
                             site.Key());
  LibraryChapterSink sink(file, bookAddress, chapters);
  HostBudget budget{{2, 0ms}};
  std::optional<DownloadOutcome> outcome;
  {
    BookDownload download(chapters, 2, sink, budget, Agent, tasks.Poster(),
                          BookDownload::Listener{{}, [&](const DownloadOutcome& end) { outcome = end; }}, site);
    ASSERT_TRUE(tasks.RunUntil([&] { return outcome.has_value(); }, 30s));
  }
  EXPECT_EQ(outcome->end, DownloadEnd::Finished) << outcome->reason;
  EXPECT_EQ(outcome->progress.stored, 3);
  EXPECT_EQ(outcome->progress.suspect, 0);
  EXPECT_EQ(outcome->progress.missing + outcome->progress.failed, 0);

  LibraryStore store(file);
  for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
    SCOPED_TRACE(chapter);
    std::string expected;
    for (int part = 1; part <= (demo::InTwoParts(chapter) ? 2 : 1); ++part)
      for (const std::string& paragraph : demo::AltChapterParagraphs(book, chapter, part))
        expected.append(expected.empty() ? "" : "\r\n\r\n").append(paragraph);
    const std::optional<std::string> kept = LoadChapterText(store.Db(), bookAddress, ChapterAddress(1, chapter));
    ASSERT_TRUE(kept.has_value());
    const std::string text = Shown(*kept);
    EXPECT_EQ(text, expected);
    EXPECT_THAT(text, Not(HasSubstr("本站网址")));
    EXPECT_THAT(text, Not(HasSubstr("本章未完")));
  }

  EXPECT_THAT(Asked(), UnorderedElementsAreArray({demo::AltBookPath(1) + "1.html", demo::AltBookPath(1) + "2.html",
                                                  demo::AltBookPath(1) + "2_2.html", demo::AltBookPath(1) + "3.html"}));
}

}  // namespace
}  // namespace quillmere::test
