// The command-line export against the real demo-site program: a book of the
// shelf read from the site chapter by chapter and written whole.
#include "commands/CommandLineExport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "DemoSiteProcess.h"
#include "ExportFixtures.h"
#include "FileChecks.h"
#include "PageBuilders.h"
#include "SitePaths.h"
#include "TempDirectory.h"
#include "export/XmlText.h"
#include "library/LibraryStore.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

class CommandLineExport : public testing::InTempDirectory {
 protected:
  const demo::Book book_ = demo::BookOf(demo::Categories()[0], static_cast<int>(demo::Awkward::EntityTitles));
  demo::DemoSiteProcess site_;
  const std::filesystem::path library_ = Directory() / "library.sqlite3";
  const std::string address_ = site_.Base() + demo::BookPath(book_.id);

  void Shelve() {
    LibraryStore store(library_);
    store.AddBook({Utf8ToGbk(book_.title), Utf8ToGbk(demo::LatestChapter(book_)), Utf8ToGbk(book_.author),
                   Utf8ToGbk(book_.updateTime), address_},
                  LibraryNow());
  }

  // The status, and what was said on the error stream.
  std::pair<int, std::string> Export(ExportRequest::Format format, const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(std::tmpfile(), std::fclose);
    const int status = ExportFromCommandLine(library_, "QuillmereTest", {format, file, address_}, nullptr, errors.get());
    std::rewind(errors.get());
    std::string said;
    for (int c; (c = std::fgetc(errors.get())) != EOF;) said += static_cast<char>(c);
    return {status, said};
  }
};

TEST_F(CommandLineExport, BookOfTheShelfIsReadWholeFromTheSiteAndPassesEpubCheck) {
  Shelve();
  const std::filesystem::path file = Directory() / "书.epub";
  const auto [status, said] = Export(ExportRequest::Format::Epub, file);
  ASSERT_EQ(status, 0) << said;
  const std::vector<testing::ZipEntry> entries = testing::ReadZip(file);
  ASSERT_EQ(entries.size(), 5u + static_cast<std::size_t>(book_.chapterCount));
  EXPECT_NE(entries[2].content.find("<dc:title>" + XmlEscaped(book_.title) + "</dc:title>"), std::string::npos);
  for (int chapter = 1; chapter <= book_.chapterCount; ++chapter)
    for (const std::string& paragraph : demo::ChapterParagraphs(book_, chapter))
      ASSERT_NE(entries[4 + static_cast<std::size_t>(chapter)].content.find("<p>" + XmlEscaped(paragraph) + "</p>"),
                std::string::npos)
          << chapter;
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

TEST_F(CommandLineExport, BookNotOnTheShelfWritesNothing) {
  // No library at all, then a library without the book.
  for (const bool libraryThere : {false, true}) {
    if (libraryThere) LibraryStore{library_};
    const auto [status, said] = Export(ExportRequest::Format::Epub, Directory() / "书.epub");
    EXPECT_EQ(status, 2);
    EXPECT_NE(said.find("书架上没有这本书"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(Directory() / "书.epub"));
    EXPECT_EQ(std::filesystem::exists(library_), libraryThere);
  }
}

}  // namespace
}  // namespace quillmere
