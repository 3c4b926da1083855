// The shelf end to end: the library records a book of the real demo-site
// program as the reading window does, and the real Quillmere program,
// started again with no display against the same site grown by two
// chapters, reports them with --shelf --refresh. And an export by the real
// program under a file-size limit.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DemoSite.h"
#include "DemoSiteProcess.h"
#include "ProgramRun.h"
#include "SitePaths.h"
#include "core/FileChecks.h"
#include "core/LibraryFixture.h"
#include "jobs/CheckSchedule.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "pages/BookPage.h"
#include "pages/CataloguePage.h"
#include "site/PageFetcher.h"
#include "support/LoopbackServer.h"
#include "text/GbkText.h"

namespace quillmere::testing {
namespace {

class ShelfCommandLine : public InTempLibrary {
 protected:
  // The program with the test's own folders and no display, started
  // through launcher (a command that runs the one after it) if one is given.
  ProgramRun Quillmere(const std::string& options, const std::string& launcher = "") {
    return RunQuillmere(Directory(), options, launcher);
  }

  // What the reading window records of the first book of category 3's first
  // list page: the book, its index, its first chapter read.
  CatalogueRow ReadFirstChapter(const std::string& base) {
    PageFetcher fetcher;
    const FetchResult list = fetcher.Fetch(base + "/modules/article/articlelist.php?class=3&page=1", "e2e");
    EXPECT_TRUE(list.ok) << list.errorText;
    const CatalogueRow book = ParseCataloguePage(list.pageText).rows.at(0);
    const FetchResult bookPage = fetcher.Fetch(book.bookAddress, "e2e");
    const std::string indexAddress = FindIndexAddress(bookPage.pageText);
    const FetchResult index = fetcher.Fetch(indexAddress, "e2e");
    const std::vector<ChapterRow> chapters = ParseChapterIndex(indexAddress, index.pageText);
    EXPECT_FALSE(chapters.empty());
    TheLibrary().AddBook(book);
    TheLibrary().RecordIndex(book.bookAddress, indexAddress, chapters);
    TheLibrary().RecordOpened(book.bookAddress, chapters.at(0));
    library_.reset();  // all of it written, as when the reader ends
    return book;
  }
};

TEST_F(ShelfCommandLine, AGrownSiteShowsTheNewChaptersAndAStoppedOneAFailure) {
  std::optional<demo::DemoSiteProcess> site(std::in_place);
  const CatalogueRow book = ReadFirstChapter(site->Base());
  const std::string line = GbkToUtf8(book.title) + "\t" + GbkToUtf8(book.author) + "\t1\t";

  ProgramRun run = Quillmere("--shelf");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, line + "0\n");

  // The same site a while later, with two more chapters of every book.
  const std::string port = site->Base().substr(site->Base().rfind(':') + 1);
  site.reset();
  site.emplace(std::vector<std::string>{"--port", port, "--grow", "2"});
  run = Quillmere("--shelf --refresh");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, line + "2\n");
  EXPECT_EQ(Quillmere("--shelf").out, line + "2\n") << "kept until the index is seen";

  site.reset();
  run = Quillmere("--shelf --refresh");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, line + "无法更新\n");
}

// The library folder is the user's: one that is a symbolic link, of a mode
// the user chose, is read through the link and left as it is. What the
// site wrote is printed as text: no escape sequence of its reaches the
// terminal, raw or written as a character reference.
TEST_F(ShelfCommandLine, ALinkedFolderIsReadAsItIsAndOnlyTextIsPrinted) {
  library_.reset();
  const std::filesystem::path elsewhere = Directory() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directories(LibraryFile().parent_path().parent_path());
  std::filesystem::create_directory_symlink(elsewhere, LibraryFile().parent_path());
  LibraryStore(elsewhere / LibraryFileName)
      .AddBook({"\x1B]2;pwned\x07\xB5\xDA&#27;[2J", "", "b\x7F&#xFFFE;\x1B[31m", "", "http://h/book/1.html"}, 10);
  std::filesystem::permissions(elsewhere, std::filesystem::perms(0500));

  const ProgramRun run = Quillmere("--shelf");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "]2;pwned\xE7\xAC\xAC[2J\tb[31m\t0\t0\n");
  EXPECT_TRUE(std::filesystem::is_symlink(LibraryFile().parent_path()));
  EXPECT_EQ(std::filesystem::status(elsewhere).permissions(), std::filesystem::perms(0500));
  std::filesystem::permissions(elsewhere, std::filesystem::perms(0700));
}

TEST_F(ShelfCommandLine, RefreshAloneIsRefused) {
  library_.reset();
  EXPECT_EQ(Quillmere("--refresh 2>/dev/null").status, 2);
  EXPECT_EQ(Quillmere("--shelf --all 2>/dev/null").status, 2);
}

// A site that names its index pages by an ETag: the second --shelf --refresh
// asks with If-None-Match, gets 304, and still lists the book with the count
// the first found; standard error says what each check cost.
TEST_F(ShelfCommandLine, TheSecondRefreshAsksIfTheIndexChangedAndKeepsTheBookOn304) {
  LoopbackServer site;
  std::atomic<int> extra{0};
  site.SetFallback([&site, &extra](const std::string& target) -> std::optional<ServedPage> {
    const demo::DemoPage page = demo::RenderDemoPage(target, site.Base(), extra);
    if (page.status != 200) return std::nullopt;
    ServedPage served;
    served.body = page.body;
    if (target.ends_with(demo::IndexFileName)) served.etag = "\"" + std::to_string(extra) + "\"";
    return served;
  });
  const CatalogueRow book = ReadFirstChapter(site.Base());
  extra = 2;
  const std::string line = GbkToUtf8(book.title) + "\t" + GbkToUtf8(book.author) + "\t1\t2\n";
  const std::filesystem::path said = Directory() / "stderr.txt";
  const std::string toSaid = " 2>'" + said.string() + "'";
  site.ClearRequests();
  ProgramRun run = Quillmere("--shelf --refresh" + toSaid);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, line);
  ASSERT_EQ(site.Requests().size(), 1u) << "the index alone";
  EXPECT_EQ(site.Requests()[0].ifNoneMatch, "");
  EXPECT_EQ(FileContent(said).rfind("检查完毕：查询 1 本，其中 0 本目录未变（304），收到 ", 0), 0u) << FileContent(said);

  site.ClearRequests();
  run = Quillmere("--shelf --refresh" + toSaid);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, line) << "still listed, with the count the first check found";
  ASSERT_EQ(site.Requests().size(), 1u);
  EXPECT_EQ(site.Requests()[0].ifNoneMatch, "\"2\"");
  EXPECT_EQ(site.Requests()[0].status, 304);
  EXPECT_EQ(FileContent(said).rfind("检查完毕：查询 1 本，其中 1 本目录未变（304），收到 ", 0), 0u) << FileContent(said);
}

// A book whose index seven checks in a row found as it was is left alone by
// --refresh for a day (its last count stands, the site is not asked), and
// checked by --refresh --all; each says what it did on standard error. The
// seven checks are stored as a check stores them, the last a minute ago.
TEST_F(ShelfCommandLine, RefreshAllChecksTheBooksTheScheduleLeavesForAnotherDay) {
  std::optional<demo::DemoSiteProcess> site(std::in_place);
  const CatalogueRow book = ReadFirstChapter(site->Base());
  {
    LibraryStore store(LibraryFile());
    for (int check = 0; check < UnchangedChecksBeforeDaily; ++check)
      ASSERT_EQ(store.RecordCheckAnswer(book.bookAddress, {true, {}, {}, {}, LibraryNow() - 60'000}), 0);
  }
  const std::string port = site->Base().substr(site->Base().rfind(':') + 1);
  site.reset();
  site.emplace(std::vector<std::string>{"--port", port, "--grow", "2"});
  const std::string line = GbkToUtf8(book.title) + "\t" + GbkToUtf8(book.author) + "\t1\t";
  const std::filesystem::path said = Directory() / "stderr.txt";
  const std::string toSaid = " 2>'" + said.string() + "'";

  ProgramRun run = Quillmere("--shelf --refresh" + toSaid);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, line + "0\n") << "not asked: the count of the last check stands";
  EXPECT_EQ(FileContent(said), "检查完毕：查询 0 本，其中 0 本目录未变（304），收到 0 字节；1 本连续 7 次没有变化，一天只查一次，这次没有检查\n");

  run = Quillmere("--shelf --refresh --all" + toSaid);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, line + "2\n");
  EXPECT_EQ(FileContent(said).rfind("检查完毕：查询 1 本，其中 0 本目录未变（304），收到 ", 0), 0u) << FileContent(said);
  EXPECT_EQ(FileContent(said).find("没有变化"), std::string::npos);
}

// The program must not end silently at a file-size limit (ulimit -f), as it
// would by SIGXFSZ, but say so and leave no temporary file. Its library
// holds the book and the site is gone, so the export only reads the library
// (which is over the limit itself) and writes the file.
TEST_F(ShelfCommandLine, AnExportPastAFileSizeLimitSaysSoAndLeavesNothing) {
  library_.reset();
  const std::string address = "http://127.0.0.1:1/book/1.html";
  std::filesystem::create_directories(LibraryFile().parent_path());
  {
    LibraryStore store(LibraryFile());
    store.AddBook({"\xCA\xE9", "", "", "", address}, LibraryNow());
    const std::vector<ChapterRow> index = {{address + "/1", "1"}, {address + "/2", "2"}};
    store.RecordIndex(address, address + "/index", index);
    for (std::size_t k = 0; k < index.size(); ++k)
      StoreChapterText(store.Db(), address, index[k], static_cast<std::int64_t>(k),
                       std::string(100 * 1024, 'x') + "\r\n", LibraryNow());
  }
  const std::filesystem::path folder = Directory() / "out";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const ProgramRun run = Quillmere("--export-txt='" + (folder / "书.txt").string() + "' " + address + " 2>&1",
                                   "prlimit --fsize=65536 ");
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("文件超出了允许的大小"), std::string::npos) << run.out;
  EXPECT_TRUE(Names(folder).empty());
}

}  // namespace
}  // namespace quillmere::testing
