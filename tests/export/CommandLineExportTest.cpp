// The command-line export against the demo site's pages served by a
// loopback server that logs every request: the book's missing chapters are
// downloaded into a real library file first, the file is written from the
// library, and a run after an interrupted one asks the site only for what
// the library still lacks.
#include "commands/CommandLineExport.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <set>
#include <unordered_set>

#include "DemoSite.h"
#include "ExportFixtures.h"
#include "FileChecks.h"
#include "SitePaths.h"
#include "TempDirectory.h"
#include "export/XmlText.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "support/LoopbackServer.h"
#include "text/GbkText.h"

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
      const demo::DemoPage page = demo::RenderDemoPage(target, server_->Base());
      ServedPage served;
      served.status = page.status;
      served.body = page.body;
      served.contentType = page.contentType;
      return served;
    });
    address_ = server_->Base() + demo::BookPath(book_.id);
  }

  std::filesystem::path Library() const { return Directory() / "library.sqlite3"; }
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
    const int status = ExportFromCommandLine(Library(), "QuillmereTest", {format, file, address_}, budget_, {},
                                             errors.get());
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
  HostBudget budget_{{2, 0ms}};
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

}  // namespace
}  // namespace quillmere
