// The command-line export against the demo site's pages served by a
// loopback server that logs every request: the book's missing chapters are
// downloaded into a real library file first, the file is written from the
// library, and a run after an interrupted one asks the site only for what
// the library still lacks.
#include "cli/CommandLineExport.h"

#include <gmock/gmock.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>
#include <set>
#include <unordered_set>

#include "DemoSite.h"
#include "PageBuilders.h"
#include "ExportFixtures.h"
#include "FileChecks.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "TempDirectory.h"
#include "export/XmlText.h"
#include "cli/ShelfListing.h"
#include "library/ChapterTexts.h"
#include "library/Library.h"
#include "library/LibraryStore.h"
#include "fetch/PostedTasks.h"
#include "support/LoopbackServer.h"
#include "text/GbkText.h"
#include "text/HtmlEntities.h"

namespace quillmere {
namespace {

using namespace std::chrono_literals;
using quillmere::testing::LoopbackServer;
using quillmere::testing::ServedPage;
using ::testing::HasSubstr;

class CommandLineExport : public testing::InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    server_ = std::make_unique<LoopbackServer>();
    server_->SetFallback([this](const std::string& target) -> std::optional<ServedPage> {
      if (target.starts_with(demo::BookDirectory(book_.id)) && target != demo::IndexPath(book_.id)) {
        const int chapter = std::stoi(target.substr(target.rfind('/') + 1));
        if (chapter > chaptersServed_) {
          ServedPage busy;
          busy.status = 500;
          return busy;
        }
      }
      if (target == ChapterPath(BlockedChapter) && blockAnswers_ != 0) {
        if (blockAnswers_ > 0) --blockAnswers_;
        ServedPage blocked;
        blocked.body = demo::ChapterPage(server_->Base(), book_, BlockedChapter, {BlockText});
        return blocked;
      }
      const demo::DemoPage page = demo::RenderDemoPage(target, server_->Base());
      ServedPage served;
      served.status = page.status;
      served.body = target == demo::IndexPath(book_.id) ? Reshaped(page.body) : page.body;
      served.contentType = page.contentType;
      return served;
    });
    address_ = server_->Base() + demo::BookPath(book_.id);
    std::filesystem::create_directory(Library().parent_path());
  }

  // How the site's index page comes: whole, without its first chapters,
  // with its table emptied, or as a page of another layout.
  enum class IndexShape { Whole, FirstDropped, Emptied, Maintenance };

  std::string Reshaped(std::string page) const {
    const std::string cell = "<td class=\"ccss\">";
    switch (indexShape_.load()) {
      case IndexShape::Whole: break;
      case IndexShape::FirstDropped: {
        const std::size_t first = page.find(cell);
        std::size_t keep = first;
        for (int k = 0; k < dropped_; ++k) keep = page.find(cell, keep + 1);
        page.erase(first, keep - first);
        break;
      }
      case IndexShape::Emptied: {
        const std::size_t first = page.find(cell);
        const std::size_t end = page.find("</td>", page.rfind(cell)) + 5;
        page.erase(first, end - first);
        break;
      }
      case IndexShape::Maintenance: return Utf8ToGbk("<html><body>网站维护中，请稍后再来</body></html>");
    }
    return page;
  }

  std::filesystem::path Library() const { return Directory() / "library" / "library.sqlite3"; }
  std::string ChapterPath(int chapter) const { return demo::BookDirectory(book_.id) + demo::ChapterFileName(chapter); }

  void Shelve() {
    LibraryStore store(Library());
    store.AddBook({Utf8ToGbk(book_.title), Utf8ToGbk(demo::LatestChapter(book_)), Utf8ToGbk(book_.author),
                   Utf8ToGbk(book_.updateTime), address_},
                  LibraryNow());
  }

  // The status, and what was said on the error stream.
  std::pair<int, std::string> Export(ExportRequest::Format format, const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(std::tmpfile(), std::fclose);
    CommandLineSession session(settings_, Library(), Directory() / "no-history", "QuillmereTest");
    const int status = ExportFromCommandLine(session, {format, file, address_}, {}, errors.get());
    std::rewind(errors.get());
    std::string said;
    for (int c; (c = std::fgetc(errors.get())) != EOF;) said += static_cast<char>(c);
    return {status, said};
  }

  std::set<std::string> Asked() const {
    std::set<std::string> targets;
    for (const auto& request : server_->Requests()) targets.insert(request.target);
    return targets;
  }

  int Downloaded() { return static_cast<int>(DownloadedChapters(LibraryStore(Library()).Db(), address_).size()); }

  // Every chapter's paragraphs in the EPUB's chapter files.
  void ExpectEveryChapterIn(const std::filesystem::path& epub) {
    const std::vector<testing::ZipEntry> entries = testing::ReadZip(epub);
    ASSERT_EQ(entries.size(), 5u + static_cast<std::size_t>(book_.chapterCount));
    EXPECT_NE(entries[2].content.find("<dc:title>" + XmlEscaped(book_.title) + "</dc:title>"), std::string::npos);
    for (int chapter = 1; chapter <= book_.chapterCount; ++chapter)
      for (const std::string& paragraph : demo::ChapterParagraphs(book_, chapter))
        ASSERT_NE(entries[4 + static_cast<std::size_t>(chapter)].content.find("<p>" + XmlEscaped(paragraph) + "</p>"),
                  std::string::npos)
            << chapter;
  }

  const demo::Book book_ = demo::BookOf(demo::Categories()[0], static_cast<int>(demo::Awkward::EntityTitles));
  std::unique_ptr<LoopbackServer> server_;
  std::string address_;
  std::atomic<int> chaptersServed_{1 << 30};  // chapters after this one answer 500
  // How many times more BlockedChapter answers with the site's block page in
  // the chapter's own layout, before its text; -1 for always.
  static constexpr int BlockedChapter = 3;
  static constexpr const char* BlockText = "访问太频繁了，请30秒后刷新重试";
  std::atomic<int> blockAnswers_{0};
  std::atomic<IndexShape> indexShape_{IndexShape::Whole};
  std::atomic<int> dropped_{0};  // with IndexShape::FirstDropped
  // The downloads keep to a budget without pauses.
  const Settings settings_ = [] {
    Settings settings;
    settings.politeness = {2, 0ms};
    return settings;
  }();
};

TEST_F(CommandLineExport, BookOfTheShelfIsDownloadedIntoTheLibraryThenWrittenWholeAndPassesEpubCheck) {
  Shelve();
  const std::filesystem::path file = Directory() / "书.epub";
  const auto [status, said] = Export(ExportRequest::Format::Epub, file);
  ASSERT_EQ(status, 0) << said;
  ExpectEveryChapterIn(file);
  EXPECT_EQ(Downloaded(), book_.chapterCount);
  EXPECT_EQ(LibraryStore(Library()).Index(address_).chapters.size(), static_cast<std::size_t>(book_.chapterCount));
  const testing::EpubCheckVerdict verdict = testing::RunEpubCheck(file);
  EXPECT_EQ(verdict.status, 0) << verdict.output;
}

TEST_F(CommandLineExport, TxtToo) {
  Shelve();
  const std::filesystem::path file = Directory() / "书.txt";
  const auto [status, said] = Export(ExportRequest::Format::Txt, file);
  ASSERT_EQ(status, 0) << said;
  const std::string txt = testing::FileContent(file);
  EXPECT_NE(txt.find("\n" + demo::ChapterParagraphs(book_, 1).front() + "\n"), std::string::npos);
  EXPECT_TRUE(txt.ends_with("\n" + demo::ChapterParagraphs(book_, book_.chapterCount).back() + "\n"));
}

TEST_F(CommandLineExport, ARunAfterAnInterruptedOneAsksTheSiteOnlyForTheChaptersItLacked) {
  Shelve();
  const std::filesystem::path file = Directory() / "书.epub";
  // The site stops answering after chapter 40: the download pauses itself,
  // and what it kept is written with the rest marked missing.
  chaptersServed_ = 40;
  const auto [firstStatus, firstSaid] = Export(ExportRequest::Format::Epub, file);
  EXPECT_EQ(firstStatus, 1) << firstSaid;
  EXPECT_THAT(firstSaid, HasSubstr("章没有下载到正文"));
  const std::unordered_set<std::string> kept = DownloadedChapters(LibraryStore(Library()).Db(), address_);
  ASSERT_LE(kept.size(), 40u);
  ASSERT_GT(kept.size(), 0u);
  EXPECT_NE(testing::FileContent(file).size(), 0u);

  chaptersServed_ = 1 << 30;
  server_->ClearRequests();
  const auto [status, said] = Export(ExportRequest::Format::Epub, file);
  ASSERT_EQ(status, 0) << said;
  std::set<std::string> expected{demo::IndexPath(book_.id)};
  for (int chapter = 1; chapter <= book_.chapterCount; ++chapter)
    if (!kept.contains(server_->Base() + ChapterPath(chapter))) expected.insert(ChapterPath(chapter));
  EXPECT_EQ(Asked(), expected);
  ExpectEveryChapterIn(file);
}

// The site answers chapter 3 twice with its block page, as sites under
// load do: the download asks again after the back-off, and the file holds
// the chapter's real text and nothing of the block page.
TEST_F(CommandLineExport, AChapterAnsweredTwiceWithABlockPageIsWrittenWithItsRealText) {
  Shelve();
  blockAnswers_ = 2;
  const std::filesystem::path file = Directory() / "书.txt";
  const auto [status, said] = Export(ExportRequest::Format::Txt, file);
  ASSERT_EQ(status, 0) << said;
  EXPECT_EQ(blockAnswers_, 0);
  const std::string txt = testing::FileContent(file);
  for (const std::string& paragraph : demo::ChapterParagraphs(book_, BlockedChapter))
    EXPECT_NE(txt.find("\n" + paragraph + "\n"), std::string::npos);
  EXPECT_EQ(txt.find("访问太频繁"), std::string::npos);
  EXPECT_EQ(said.find("可疑"), std::string::npos) << said;
  int asked = 0;
  for (const auto& request : server_->Requests()) asked += request.target == ChapterPath(BlockedChapter);
  EXPECT_EQ(asked, 3);
}

// A chapter the site blocks whatever the tries is written as it came, and
// said: its title on the error stream, status 3. A later export asks for it
// again and, the site answering, writes the real text.
TEST_F(CommandLineExport, AChapterStillBlockedIsWrittenListedAndAskedForAgainByTheNextExport) {
  Shelve();
  blockAnswers_ = -1;
  const std::filesystem::path file = Directory() / "书.txt";
  const auto [status, said] = Export(ExportRequest::Format::Txt, file);
  ASSERT_EQ(status, 3) << said;
  EXPECT_THAT(said, HasSubstr("其中 1 章可疑"));
  EXPECT_THAT(said, HasSubstr("\n  " + DecodeHtmlEntities(demo::ChapterTitle(book_, BlockedChapter)) + "\n"));
  EXPECT_THAT(testing::FileContent(file), HasSubstr(BlockText));
  EXPECT_EQ(SuspectChapters(LibraryStore(Library()).Db(), address_),
            std::unordered_set<std::string>{server_->Base() + ChapterPath(BlockedChapter)});

  blockAnswers_ = 0;
  server_->ClearRequests();
  const auto [again, saidAgain] = Export(ExportRequest::Format::Txt, file);
  ASSERT_EQ(again, 0) << saidAgain;
  EXPECT_EQ(Asked(), (std::set<std::string>{demo::IndexPath(book_.id), ChapterPath(BlockedChapter)}));
  const std::string txt = testing::FileContent(file);
  EXPECT_EQ(txt.find(BlockText), std::string::npos);
  EXPECT_NE(txt.find("\n" + demo::ChapterParagraphs(book_, BlockedChapter).front() + "\n"), std::string::npos);
}

TEST_F(CommandLineExport, WithTheSiteGoneTheLibrarysIndexAndTextsAreWrittenWithANote) {
  Shelve();
  const std::filesystem::path file = Directory() / "书.txt";
  chaptersServed_ = 30;
  Export(ExportRequest::Format::Txt, file);
  std::filesystem::remove(file);
  server_.reset();

  const auto [status, said] = Export(ExportRequest::Format::Txt, file);
  EXPECT_EQ(status, 1);
  EXPECT_THAT(said, HasSubstr("可能缺少章节"));
  const std::string txt = testing::FileContent(file);
  EXPECT_NE(txt.find("\n" + demo::ChapterParagraphs(book_, 1).back() + "\n"), std::string::npos);
  EXPECT_EQ(txt.find("\n" + demo::ChapterParagraphs(book_, 31).back() + "\n"), std::string::npos);
}

// The export records the site's index as the shelf's check does: the
// chapters after the last one the reader was shown stay counted as new on
// the shelf, though the export downloaded them.
TEST_F(CommandLineExport, TheShelfStillCountsTheChaptersTheReaderWasNotShown) {
  Shelve();
  const int shown = book_.chapterCount - 5;
  std::vector<ChapterRow> index;
  for (int chapter = 1; chapter <= shown; ++chapter)
    index.push_back({server_->Base() + ChapterPath(chapter), Utf8ToGbk(demo::ChapterTitle(book_, chapter))});
  ASSERT_TRUE(LibraryStore(Library()).RecordIndex(address_, server_->Base() + demo::IndexPath(book_.id), index));

  const std::filesystem::path file = Directory() / "书.epub";
  const auto [status, said] = Export(ExportRequest::Format::Epub, file);
  ASSERT_EQ(status, 0) << said;
  ExpectEveryChapterIn(file);
  const std::vector<ShelfBook> shelf = LibraryStore(Library()).Shelf();
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(shelf[0].newChapters, 5);
}

// The demo chapters the EPUB's chapter files hold, each found by its
// paragraphs, in the file's order.
std::vector<int> ChaptersIn(const std::filesystem::path& epub, const demo::Book& book) {
  const std::vector<testing::ZipEntry> entries = testing::ReadZip(epub);
  std::vector<int> found;
  for (std::size_t entry = 5; entry < entries.size(); ++entry) {
    int which = 0;
    for (int chapter = 1; chapter <= book.chapterCount && which == 0; ++chapter) {
      bool all = true;
      for (const std::string& paragraph : demo::ChapterParagraphs(book, chapter))
        all = all && entries[entry].content.find("<p>" + XmlEscaped(paragraph) + "</p>") != std::string::npos;
      if (all) which = chapter;
    }
    found.push_back(which);
  }
  return found;
}

// Once the whole book is kept, the site's index shrinking (its first
// chapters dropped, then all but the latest), or listing nothing (emptied,
// or a maintenance page in its place) loses no chapter and doubles none:
// every export holds each
// chapter once, the index pages that list nothing are said in one line and
// never recorded.
TEST_F(CommandLineExport, AnIndexThatShrankOrListsNothingLosesNoChapter) {
  Shelve();
  const std::filesystem::path file = Directory() / "书.epub";
  ASSERT_EQ(Export(ExportRequest::Format::Epub, file).first, 0);
  const int all = book_.chapterCount;
  const struct {
    const char* name;
    IndexShape shape;
    int dropped;
    const char* said;  // the one line, or nullptr for none
  } table[] = {
      {"FirstTenDropped", IndexShape::FirstDropped, 10, nullptr},
      {"OnlyTheLatestFive", IndexShape::FirstDropped, all - 5, nullptr},
      {"Emptied", IndexShape::Emptied, 0, "目录页里没有章节"},
      // No chapter cell at all: the index of a book without chapters.
      {"Maintenance", IndexShape::Maintenance, 0, "目录页里没有章节"},
      {"WholeAgain", IndexShape::Whole, 0, nullptr},
  };
  for (const auto& row : table) {
    indexShape_ = row.shape;
    dropped_ = row.dropped;
    server_->ClearRequests();
    const auto [status, said] = Export(ExportRequest::Format::Epub, file);
    EXPECT_EQ(status, 0) << row.name << said;
    if (row.said) {
      EXPECT_THAT(said, HasSubstr(row.said)) << row.name;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << row.name << said;
    } else {
      EXPECT_EQ(said, "") << row.name;
    }
    EXPECT_EQ(Asked(), std::set<std::string>{demo::IndexPath(book_.id)}) << row.name << ": nothing fetched again";
    const std::vector<int> chapters = ChaptersIn(file, book_);
    EXPECT_EQ(static_cast<int>(chapters.size()), all) << row.name;
    EXPECT_EQ(static_cast<int>(std::set<int>(chapters.begin(), chapters.end()).size()), all) << row.name;
    EXPECT_EQ(std::count(chapters.begin(), chapters.end(), 0), 0) << row.name;
    EXPECT_EQ(LibraryStore(Library()).Index(address_).chapters.size(), static_cast<std::size_t>(all)) << row.name;
  }
  // The index read last lists every chapter again, in the site's order.
  std::vector<int> inOrder(static_cast<std::size_t>(all));
  for (int k = 0; k < all; ++k) inOrder[static_cast<std::size_t>(k)] = k + 1;
  EXPECT_EQ(ChaptersIn(file, book_), inOrder);
}

TEST_F(CommandLineExport, NothingIsWrittenWithoutTheBookOrItsIndex) {
  // No library at all, a library without the book, then the book with the
  // site gone and no index ever recorded.
  const std::filesystem::path file = Directory() / "书.epub";
  for (const int step : {0, 1, 2}) {
    if (step == 1) LibraryStore{Library()};
    if (step == 2) {
      Shelve();
      server_.reset();
    }
    const auto [status, said] = Export(ExportRequest::Format::Epub, file);
    EXPECT_EQ(status, 2) << step;
    EXPECT_THAT(said, HasSubstr(step < 2 ? "书架上没有这本书" : "127.0.0.1")) << step;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::exists(Library()), step > 0);
  }
}

enum class ReadOnly { Folder, File };

// A library the user cannot write. The superuser writes whatever the modes
// say, so the folder is made read-only by a read-only bind of it in a mount
// namespace of this thread's own (which the threads it starts share), and the
// file of mode 0444 is used with the rights of a plain user (as far as the
// files see), as the program runs for one.
class ReadOnlyLibrary : public CommandLineExport, public ::testing::WithParamInterface<ReadOnly> {
 protected:
  void TearDown() override {
    if (asNobody_) {
      EXPECT_EQ(seteuid(0), 0);
    }
    if (mounted_) umount2(Library().parent_path().c_str(), MNT_DETACH);
    CommandLineExport::TearDown();
  }

  void MakeReadOnly() {
    const std::filesystem::path folder = Library().parent_path();
    if (GetParam() == ReadOnly::Folder) {
      if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of our own (needs CAP_SYS_ADMIN): " << std::strerror(errno);
      ASSERT_EQ(mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
      mounted_ = true;
      ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
          << std::strerror(errno);
      return;
    }
    ASSERT_EQ(chmod(Library().c_str(), 0444), 0);
    if (geteuid() != 0) return;
    constexpr uid_t Nobody = 65534;
    ASSERT_EQ(chmod(Directory().c_str(), 0711), 0);
    ASSERT_EQ(chown(folder.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(chown(Library().c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(chown(OutFolder().c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(seteuid(Nobody), 0) << std::strerror(errno);
    asNobody_ = true;
  }

  std::filesystem::path OutFolder() const { return Directory() / "out"; }

 private:
  bool mounted_ = false, asNobody_ = false;
};

// The shelf, the reading window's reads and the export of what is stored
// all work; the export says once that it cannot record the site's index.
TEST_P(ReadOnlyLibrary, ServesTheShelfReadingAndExportsWhatIsStored) {
  Shelve();
  std::filesystem::create_directory(OutFolder());
  ASSERT_EQ(Export(ExportRequest::Format::Epub, OutFolder() / "first.epub").first, 0);
  MakeReadOnly();
  if (IsSkipped()) return;
  const std::string before = testing::FileContent(Library());

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
  {
    CommandLineSession session(settings_, Library(), Directory() / "no-history", "QuillmereTest");
    EXPECT_EQ(ListShelf(session, {}, out.get()), 0);
  }
  std::rewind(out.get());
  std::string listed;
  for (int c; (c = std::fgetc(out.get())) != EOF;) listed += static_cast<char>(c);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1) << listed;

  {
    TaskQueue tasks;
    std::vector<std::string> reports;
    quillmere::Library library(Library(), Directory() / "no-history", tasks.Poster(),
                               [&reports](const std::string& text) { reports.push_back(text); });
    std::optional<StoredIndex> index;
    std::optional<std::optional<std::string>> text;
    library.RecordOpened(address_, {server_->Base() + ChapterPath(1), "one"});
    library.RecordOpened(address_, {server_->Base() + ChapterPath(2), "two"});
    library.LoadIndex(address_, [&index](StoredIndex stored) { index = std::move(stored); });
    library.LoadChapterText(address_, server_->Base() + ChapterPath(1),
                            [&text](std::optional<std::string> kept) { text = std::move(kept); });
    ASSERT_TRUE(tasks.RunUntil([&] { return index && text; }, test::TestPatience));
    EXPECT_EQ(index->chapters.size(), static_cast<std::size_t>(book_.chapterCount));
    EXPECT_TRUE(text->has_value());
    EXPECT_LE(reports.size(), 1u) << "said once";
  }

  server_->ClearRequests();
  const std::filesystem::path file = OutFolder() / "书.epub";
  const auto [status, said] = Export(ExportRequest::Format::Epub, file);
  EXPECT_EQ(status, 0) << said;
  EXPECT_THAT(said, HasSubstr("无法把网站的目录记入书库"));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  ExpectEveryChapterIn(file);
  EXPECT_EQ(testing::FileContent(Library()), before);
}

// A library that cannot be written keeps nothing a download brings: with
// chapters still missing, the site is asked for its index alone.
TEST_P(ReadOnlyLibrary, AsksTheSiteForNoChapterItCouldNotKeep) {
  Shelve();
  std::filesystem::create_directory(OutFolder());
  chaptersServed_ = 40;
  ASSERT_EQ(Export(ExportRequest::Format::Epub, OutFolder() / "first.epub").first, 1);
  chaptersServed_ = 1 << 30;
  MakeReadOnly();
  if (IsSkipped()) return;

  server_->ClearRequests();
  const auto [status, said] = Export(ExportRequest::Format::Epub, OutFolder() / "书.epub");
  EXPECT_EQ(status, 1) << said;
  EXPECT_THAT(said, HasSubstr("无法把网站的目录记入书库"));
  EXPECT_THAT(said, HasSubstr("章没有下载到正文"));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_EQ(Asked(), std::set<std::string>{demo::IndexPath(book_.id)});
}

INSTANTIATE_TEST_SUITE_P(Ways, ReadOnlyLibrary, ::testing::Values(ReadOnly::Folder, ReadOnly::File),
                         [](const auto& info) { return info.param == ReadOnly::Folder ? "Folder" : "File"; });

}  // namespace
}  // namespace quillmere
