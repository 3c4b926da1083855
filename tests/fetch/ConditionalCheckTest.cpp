// The shelf's check asks for a book's index page only if it changed since
// the site last gave it validators, and asks less often for books that do
// not change: the real commands, a real library file and a loopback site
// that answers 304 to a request naming the page as it is.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DemoSite.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "commands/ShelfCommands.h"
#include "core/LibraryFixture.h"
#include "fetch/RecordingShelfView.h"
#include "jobs/CheckSchedule.h"
#include "library/LibraryStore.h"
#include "support/LoopbackServer.h"
#include "text/GbkText.h"

namespace quillmere::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* Agent = "check-test";
constexpr const char* LastModified = "Tue, 15 Dec 2026 05:00:00 GMT";

class ConditionalCheck : public InTempLibrary {
 protected:
  void SetUp() override {
    InTempLibrary::SetUp();
    download_.emplace(TheLibrary(), 2, budget_, tasks_.Poster(), Agent);
    reread_.emplace(TheLibrary(), budget_, tasks_.Poster(), Agent);
  }

  demo::Book Book(int ordinal) const { return demo::BookOf(*demo::FindCategory(2), ordinal); }
  std::string Address(const demo::Book& book) const { return server_.Base() + demo::BookPath(book.id); }
  std::string IndexTarget(const demo::Book& book) const { return demo::IndexPath(book.id); }

  // The book's index page as the site has it with `extra` chapters more
  // than the book had when it was read; page's status and validators kept.
  void ServeIndex(const demo::Book& book, int extra, ServedPage page = {}) {
    if (page.body.empty() && page.status == 200)
      page.body = demo::RenderDemoPage(IndexTarget(book), server_.Base(), extra).body;
    server_.Serve(IndexTarget(book), std::move(page));
  }
  ServedPage WithValidators(std::string etag, std::string lastModified = {}) {
    ServedPage page;
    page.etag = std::move(etag);
    page.lastModified = std::move(lastModified);
    return page;
  }

  // Opened, its index seen as the site had it then, a chapter read; title
  // in UTF-8.
  void Read(const demo::Book& book, const std::string& title) {
    const std::string address = Address(book);
    TheLibrary().AddBook({Utf8ToGbk(title), "latest", "author", "time", address});
    std::vector<ChapterRow> chapters;
    for (int k = 1; k <= book.chapterCount; ++k)
      chapters.push_back({server_.Base() + demo::BookDirectory(book.id) + demo::ChapterFileName(k), "t"});
    TheLibrary().RecordIndex(address, server_.Base() + IndexTarget(book), chapters);
    TheLibrary().RecordOpened(address, chapters.front());
    Settle();
  }

  // The shelf opened (or checked again) and its check run to the end.
  void CheckToTheEnd(ShelfCommands& commands, bool open) {
    const std::size_t before = view_.progress.size();
    if (open) commands.Open();
    else commands.CheckAll();
    ASSERT_TRUE(tasks_.RunUntil(
        [&] { return !view_.books.empty() && view_.progress.size() > before && !commands.Checking(); },
        test::TestPatience));
  }

  // The requests for the book's index since the last ClearRequests.
  std::vector<RecordedRequest> IndexRequests(const demo::Book& book) const {
    std::vector<RecordedRequest> asked;
    for (const RecordedRequest& request : server_.Requests())
      if (request.target == IndexTarget(book)) asked.push_back(request);
    return asked;
  }

  // The shelf checked again, the record of requests cleared first: the one
  // request for the book's index that check made.
  RecordedRequest RecheckedIndexRequest(ShelfCommands& commands, const demo::Book& book) {
    server_.ClearRequests();
    CheckToTheEnd(commands, false);
    const std::vector<RecordedRequest> asked = IndexRequests(book);
    EXPECT_EQ(asked.size(), 1u) << "the index asked for once";
    return asked.empty() ? RecordedRequest{} : asked.front();
  }

  HostBudget budget_{Politeness{1, 0ms}};
  LoopbackServer server_;
  RecordingShelfView view_;
  ShelfCheck check_{tasks_.Poster(), budget_, Agent};
  std::optional<ShelfDownload> download_;
  std::optional<ChapterReread> reread_;
};

// The site names the index page by an ETag, a Last-Modified, or both: the
// second check sends them back and the 304 keeps the book as the first
// check left it, at a fraction of the bytes.
struct ValidatorCase {
  const char* name;
  const char* etag;
  const char* lastModified;
};

class EachValidator : public ConditionalCheck, public ::testing::WithParamInterface<ValidatorCase> {};

TEST_P(EachValidator, TheSecondCheckAsksIfChangedGets304AndKeepsTheBookWithItsCounts) {
  const ValidatorCase& validator = GetParam();
  const demo::Book book = Book(1);
  Read(book, "书一");
  ServeIndex(book, 2, WithValidators(validator.etag, validator.lastModified));
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  CheckToTheEnd(commands, true);
  ASSERT_EQ(view_.marks, std::vector<std::string>{"有 2 章更新"});
  const std::string latest = view_.books[0].latestChapter;
  const std::vector<RecordedRequest> asked = IndexRequests(book);
  ASSERT_EQ(asked.size(), 1u) << "the index alone: the library knows its address";
  EXPECT_EQ(asked[0].ifNoneMatch, "");
  EXPECT_EQ(asked[0].ifModifiedSince, "");
  EXPECT_EQ(asked[0].status, 200);
  EXPECT_EQ(Shelf()[0].indexValidators, (PageValidators{validator.etag, validator.lastModified}));
  EXPECT_NE(view_.progress.back().find("；查询 1 本，其中 0 本目录未变（304）"), std::string::npos) << view_.progress.back();
  const std::uint64_t firstBytes = check_.Figures().bytesReceived;

  const RecordedRequest again = RecheckedIndexRequest(commands, book);
  EXPECT_EQ(again.ifNoneMatch, validator.etag);
  EXPECT_EQ(again.ifModifiedSince, validator.lastModified);
  EXPECT_EQ(again.status, 304);
  EXPECT_EQ(server_.Requests().size(), 1u) << "no book page either";
  ASSERT_EQ(view_.books.size(), 1u) << "the book is still listed";
  EXPECT_EQ(view_.marks, std::vector<std::string>{"有 2 章更新"}) << "with the counts the first check found";
  EXPECT_EQ(view_.books[0].latestChapter, latest);
  EXPECT_EQ(view_.progress.back().rfind("检查完毕：1 本书中 1 本有更新；查询 1 本，其中 1 本目录未变（304），收到 ", 0), 0u)
      << view_.progress.back();
  const ShelfBook kept = Shelf()[0];
  EXPECT_EQ(kept.newChapters, 2);
  EXPECT_EQ(kept.unchangedChecks, 1);
  EXPECT_EQ(kept.indexValidators, (PageValidators{validator.etag, validator.lastModified}));
  EXPECT_GT(check_.Figures().bytesReceived, 0u);
  EXPECT_LT(check_.Figures().bytesReceived * 5, firstBytes) << "a 304 costs its header lines alone";
}

INSTANTIATE_TEST_SUITE_P(Validators, EachValidator,
                         ::testing::Values(ValidatorCase{"ETag", "\"index-v1\"", ""},
                                           ValidatorCase{"LastModified", "", LastModified},
                                           ValidatorCase{"Both", "W/\"index-v1\"", LastModified}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConditionalCheck, ASiteWithoutValidatorsIsAskedForTheWholeIndexEachTime) {
  const demo::Book book = Book(1);
  Read(book, "书一");
  ServeIndex(book, 2);
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  CheckToTheEnd(commands, true);
  const RecordedRequest asked = RecheckedIndexRequest(commands, book);
  EXPECT_EQ(asked.ifNoneMatch, "");
  EXPECT_EQ(asked.ifModifiedSince, "");
  EXPECT_EQ(asked.status, 200);
  EXPECT_EQ(view_.marks, std::vector<std::string>{"有 2 章更新"});
  EXPECT_TRUE(Shelf()[0].indexValidators.Empty());
  EXPECT_NE(view_.progress.back().find("其中 0 本目录未变（304）"), std::string::npos) << view_.progress.back();
}

// A changed index page (a new ETag) is read whole and counted, and its new
// validators replace the old.
TEST_F(ConditionalCheck, AChangedIndexIsReadAndItsNewValidatorsKept) {
  const demo::Book book = Book(1);
  Read(book, "书一");
  ServeIndex(book, 2, WithValidators("\"v1\""));
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  CheckToTheEnd(commands, true);
  CheckToTheEnd(commands, false);
  ASSERT_EQ(Shelf()[0].unchangedChecks, 1);

  ServeIndex(book, 3, WithValidators("\"v2\""));
  const RecordedRequest asked = RecheckedIndexRequest(commands, book);
  EXPECT_EQ(asked.ifNoneMatch, "\"v1\"");
  EXPECT_EQ(asked.status, 200);
  EXPECT_EQ(view_.marks, std::vector<std::string>{"有 3 章更新"});
  const ShelfBook kept = Shelf()[0];
  EXPECT_EQ(kept.indexValidators.etag, "\"v2\"");
  EXPECT_EQ(kept.unchangedChecks, 0) << "changed: back to every check";
}

// Validators are kept only from an index that was read and recorded: an
// error page or an index listing no chapters (a maintenance page) with an
// ETag must not make the next check skip the real index.
struct NoIndexCase {
  const char* name;
  int status;
  const char* body;
};

class EachPageThatIsNoIndex : public ConditionalCheck, public ::testing::WithParamInterface<NoIndexCase> {};

TEST_P(EachPageThatIsNoIndex, GivesNoValidatorsToAskWithNextTime) {
  const demo::Book book = Book(1);
  Read(book, "书一");
  ServedPage page = WithValidators("\"maintenance\"", LastModified);
  page.status = GetParam().status;
  page.body = GetParam().body;
  ServeIndex(book, 0, page);
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  CheckToTheEnd(commands, true);
  EXPECT_TRUE(Shelf()[0].indexValidators.Empty());

  ServeIndex(book, 1, WithValidators("\"v1\""));
  const RecordedRequest asked = RecheckedIndexRequest(commands, book);
  EXPECT_EQ(asked.ifNoneMatch, "");
  EXPECT_EQ(asked.ifModifiedSince, "");
  EXPECT_EQ(view_.marks, std::vector<std::string>{"有 1 章更新"});
}

INSTANTIATE_TEST_SUITE_P(Pages, EachPageThatIsNoIndex,
                         ::testing::Values(NoIndexCase{"ServerError", 500, "<html>出错了</html>"},
                                           NoIndexCase{"EmptyIndex", 200, "<html><body>维护中</body></html>"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An index the site no longer has at the address the library knows (it
// moved) is found again through the book page.
TEST_F(ConditionalCheck, AnIndexGoneFromItsAddressIsFoundThroughTheBookPage) {
  const demo::Book book = Book(1);
  const std::string address = Address(book);
  TheLibrary().AddBook({"书一", "latest", "author", "time", address});
  std::vector<ChapterRow> chapters;
  for (int k = 1; k <= book.chapterCount; ++k)
    chapters.push_back({server_.Base() + demo::BookDirectory(book.id) + demo::ChapterFileName(k), "t"});
  TheLibrary().RecordIndex(address, server_.Base() + "/moved/index.html", chapters);
  Settle();
  ServedPage bookPage;
  bookPage.body = demo::RenderDemoPage(demo::BookPath(book.id), server_.Base()).body;
  server_.Serve(demo::BookPath(book.id), bookPage);
  ServeIndex(book, 2);
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  CheckToTheEnd(commands, true);
  EXPECT_EQ(view_.marks, std::vector<std::string>{"有 2 章更新"});
  EXPECT_EQ(Shelf()[0].indexAddress, server_.Base() + IndexTarget(book));
}

// Seven checks in a row that found the index as it was: the book is asked
// for at most once a day, whatever the check; after a day it is asked again.
// The times are the library's, stored as a check stores them.
TEST_F(ConditionalCheck, ABookUnchangedForSevenChecksIsAskedOnceADay) {
  const demo::Book quiet = Book(1), busy = Book(2);
  Read(quiet, "书一");
  Read(busy, "书二");
  ServeIndex(quiet, 0);
  ServeIndex(busy, 1);
  const auto unchanged = [&](std::int64_t at) {
    for (int check = 0; check < UnchangedChecksBeforeDaily; ++check)
      TheLibrary().RecordCheckAnswer(Address(quiet), {true, {}, {}, {}, at}, [](std::int64_t) {});
    Settle();
  };
  unchanged(LibraryNow() - 60'000);
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  CheckToTheEnd(commands, true);
  EXPECT_TRUE(IndexRequests(quiet).empty());
  EXPECT_EQ(IndexRequests(busy).size(), 1u);
  EXPECT_EQ(view_.progress.back().rfind("检查完毕：1 本书中 1 本有更新；查询 1 本", 0), 0u) << view_.progress.back();
  EXPECT_TRUE(view_.progress.back().ends_with("；1 本连续 7 次没有变化，一天只查一次，这次没有检查"))
      << view_.progress.back();
  CheckToTheEnd(commands, false);
  EXPECT_TRUE(IndexRequests(quiet).empty()) << "检查更新 keeps to the schedule too";

  unchanged(LibraryNow() - std::chrono::milliseconds(DailyCheckInterval + 1min).count());
  server_.ClearRequests();
  CheckToTheEnd(commands, false);
  EXPECT_EQ(IndexRequests(quiet).size(), 1u) << "a day after its last check";
  EXPECT_EQ(view_.progress.back().find("没有变化"), std::string::npos) << view_.progress.back();
}

// With one lane, the line names the book being checked and how many are
// still to come; Esc stops the check, and the book not yet answered keeps
// the mark it had.
TEST_F(ConditionalCheck, TheLineNamesTheBookBeingCheckedAndEscStopsTheRest) {
  const demo::Book second = Book(1), first = Book(2);
  Read(second, "书二");
  Read(first, "书一");  // read last: first on the shelf, checked first
  ServeIndex(first, 1);
  ServedPage hang;
  hang.fault = Fault::DelayHeaders;
  hang.pause = std::chrono::hours(1);
  hang.body = "x";
  server_.Serve(IndexTarget(second), hang);
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  commands.Open();
  ASSERT_TRUE(tasks_.RunUntil(
      [&] { return !view_.progress.empty() && view_.progress.back() == "正在检查《书二》，还有 0 本（1/2，Esc 停止）"; },
      test::TestPatience))
      << (view_.progress.empty() ? "" : view_.progress.back());
  EXPECT_NE(std::find(view_.progress.begin(), view_.progress.end(), "正在检查《书一》，还有 1 本（0/2，Esc 停止）"),
            view_.progress.end());
  EXPECT_EQ(view_.marks[0], "有 1 章更新");
  ASSERT_TRUE(server_.WaitUntilAnswered(IndexTarget(first)));
  EXPECT_TRUE(commands.Stop());
  EXPECT_FALSE(commands.Checking());
  EXPECT_EQ(view_.progress.back().rfind("已停止检查更新（1/2）；查询 1 本", 0), 0u) << view_.progress.back();
  EXPECT_EQ(view_.marks[1], "");
  EXPECT_EQ(Shelf()[1].lastChecked, 0) << "the book not answered keeps its state";
}

}  // namespace
}  // namespace quillmere::testing
