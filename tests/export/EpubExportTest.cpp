#include "export/EpubExport.h"

#include <gtest/gtest.h>

#include "ExportFixtures.h"
#include "FileChecks.h"
#include "TempDirectory.h"

namespace quillmere {
namespace {

using testing::FileContent;
using testing::Names;

class EpubFile : public testing::InTempDirectory {};

TEST_F(EpubFile, HoldsTheEntriesInOrderWithTheMimetypeFirstAndStored) {
  const ExportedBook book = testing::AwkwardBook();
  const std::filesystem::path file = Directory() / "书.epub";
  ExportEpub(book, file);

  const std::vector<EpubEntry> expected = EpubEntries(book);
  const std::vector<testing::ZipEntry> read = testing::ReadZip(file);
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].name, expected[i].name);
    EXPECT_TRUE(read[i].content == expected[i].content) << read[i].name;
    EXPECT_EQ(read[i].stored, i == 0) << read[i].name;
  }
  // A reader tells an EPUB by these bytes at the very start: the first local
  // header names "mimetype", has no extra field and stores the type as it is.
  const std::string bytes = FileContent(file);
  ASSERT_GT(bytes.size(), 58u);
  EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(bytes.substr(26, 4), std::string("\x08\x00\x00\x00", 4));  // name length 8, extra field length 0
  EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
  EXPECT_EQ(Names(Directory()), std::vector<std::string>{"书.epub"});
}

TEST_F(EpubFile, ReplacesTheOldFileWhole) {
  const std::filesystem::path file = Directory() / "书.epub";
  testing::PutFile(file, "old content");
  ExportEpub(testing::AwkwardBook(), file);
  EXPECT_EQ(testing::ReadZip(file).front().content, "application/epub+zip");
  EXPECT_EQ(Names(Directory()), std::vector<std::string>{"书.epub"});
}

TEST_F(EpubFile, BookWithoutChaptersIsRefusedAndNothingWritten) {
  ExportedBook book = testing::AwkwardBook();
  book.chapters.clear();
  try {
    ExportEpub(book, Directory() / "empty.epub");
    FAIL() << "no error";
  } catch (const ExportError& error) {
    EXPECT_STREQ(error.what(), "《鎔&堃 <传> \u00A0R&D》没有章节，无法导出为 EPUB 文件");
  }
  EXPECT_TRUE(Names(Directory()).empty());
}

}  // namespace
}  // namespace quillmere
