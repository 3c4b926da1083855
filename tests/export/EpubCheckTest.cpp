// epubcheck, the EPUB validator reading systems are tested against, on what
// the export writes: no error and no warning.
#include <gtest/gtest.h>

#include "DemoExportedBook.h"
#include "ExportFixtures.h"
#include "PageBuilders.h"
#include "TempDirectory.h"
#include "export/EpubExport.h"
#include "export/XmlText.h"

namespace quillmere {
namespace {

class EpubCheck : public testing::InTempDirectory {
 protected:
  void ExpectClean(const std::filesystem::path& file) {
    const testing::EpubCheckVerdict verdict = testing::RunEpubCheck(file);
    EXPECT_EQ(verdict.status, 0) << verdict.output;
    EXPECT_EQ(verdict.output.find("WARNING"), std::string::npos) << verdict.output;
    EXPECT_EQ(verdict.output.find("ERROR"), std::string::npos) << verdict.output;
    EXPECT_NE(verdict.output.find("No errors or warnings detected"), std::string::npos) << verdict.output;
  }
};

TEST_F(EpubCheck, DemoBookOf3000ChaptersHoldsEveryChapterAndPasses) {
  const demo::Book source = demo::BookOf(demo::Categories()[0], static_cast<int>(demo::Awkward::ManyChapters));
  ASSERT_EQ(source.chapterCount, 3000);
  const ExportedBook book = demo::ReadWholeBook(source, "http://127.0.0.1:8360");
  ASSERT_EQ(book.chapters.size(), 3000u);
  const std::filesystem::path file = Directory() / "book.epub";
  ExportEpub(book, file);

  // Every paragraph the site wrote, from the site's own source of it, in
  // the file of its chapter.
  const std::vector<testing::ZipEntry> entries = testing::ReadZip(file);
  ASSERT_EQ(entries.size(), 5u + 3000u);
  for (int chapter = 1; chapter <= 3000; ++chapter) {
    const testing::ZipEntry& entry = entries[4 + static_cast<std::size_t>(chapter)];
    char name[32];
    std::snprintf(name, sizeof name, "OEBPS/text/c%04d.xhtml", chapter);
    ASSERT_EQ(entry.name, name);
    for (const std::string& paragraph : demo::ChapterParagraphs(source, chapter))
      ASSERT_NE(entry.content.find("<p>" + XmlEscaped(paragraph) + "</p>"), std::string::npos)
          << name << ": " << paragraph;
  }
  ExpectClean(file);
}

TEST_F(EpubCheck, AwkwardTitlesAndTextsPass) {
  const std::filesystem::path file = Directory() / "awkward.epub";
  ExportEpub(testing::AwkwardBook(), file);
  ExpectClean(file);
}

TEST_F(EpubCheck, DemoBookWithReferencesInItsTitlesPasses) {
  const std::filesystem::path file = Directory() / "entities.epub";
  ExportEpub(demo::ReadWholeBook(demo::BookOf(demo::Categories()[0], static_cast<int>(demo::Awkward::EntityTitles)),
                                 "http://127.0.0.1:8360"),
             file);
  ExpectClean(file);
}

}  // namespace
}  // namespace quillmere
