// The earlier versions' reading history: what the parser takes and refuses,
// and the one import into the library, after which the file is renamed.
#include "library/HistoryImport.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileChecks.h"
#include "TempDirectory.h"

namespace quillmere {
namespace {

using namespace testing;
namespace fs = std::filesystem;

const std::string Version = "quillmere reading history 1\n";

// The file as the earlier versions wrote it, for plain addresses.
std::string HistoryText(const std::vector<HistoryBook>& books) {
  std::string text = Version;
  for (const HistoryBook& book : books) {
    text += "book " + book.address + "\n";
    for (const std::string& chapter : book.chapters) text += "chapter " + chapter + "\n";
  }
  return text + "end\n";
}

std::vector<HistoryBook> NumberedBooks(std::size_t books, std::size_t chaptersEach) {
  std::vector<HistoryBook> numbered(books);
  for (std::size_t b = 0; b < books; ++b) {
    numbered[b].address = "b" + std::to_string(b);
    for (std::size_t c = 0; c < chaptersEach; ++c) numbered[b].chapters.push_back("c" + std::to_string(c));
  }
  return numbered;
}

// --- the parser ----------------------------------------------------------------------

TEST(HistoryParser, ReadsBooksInOrderWithEscapedBytes) {
  std::vector<HistoryBook> books;
  const auto problem = ParseHistory(
      Version + "book /book/1%20%25\nchapter %B5%DA%d2%D2.html\nchapter two%0Alines\nbook B\nchapter b1\nend\n", books);
  ASSERT_EQ(problem, std::nullopt) << *problem;
  EXPECT_EQ(books, (std::vector<HistoryBook>{{"/book/1 %", {"\xB5\xDA\xD2\xD2.html", "two\nlines"}}, {"B", {"b1"}}}));
}

struct RefusedCase {
  const char* name;
  std::string content;
  const char* reason;
};

class RefusedHistory : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedHistory, SaysWhyAndGivesNoBooks) {
  std::vector<HistoryBook> books{{"kept", {"as it was"}}};
  const auto problem = ParseHistory(GetParam().content, books);
  ASSERT_NE(problem, std::nullopt);
  EXPECT_NE(problem->find(GetParam().reason), std::string::npos) << *problem;
  EXPECT_EQ(books, (std::vector<HistoryBook>{{"kept", {"as it was"}}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedHistory,
    ::testing::Values(
        RefusedCase{"Empty", "", "文件是空的"},
        RefusedCase{"OtherVersion", "quillmere reading history 2\nend\n", "第 1 行"},
        RefusedCase{"WindowsLineEnds", "quillmere reading history 1\r\nend\r\n", "第 1 行"},
        RefusedCase{"CutAtALineEnd", Version + "book b\nchapter c\n", "没有结束行"},
        RefusedCase{"CutInsideALine", Version + "book b\nchapter c", "第 3 行：没有换行"},
        RefusedCase{"ShortEscape", Version + "book b%2\nchapter c\nend\n", "第 2 行：“%”后面不是两位十六进制数字"},
        RefusedCase{"RawTab", Version + "book b\tx\nchapter c\nend\n", "第 2 行：字节 0x09"},
        RefusedCase{"UnknownLine", Version + "book b\nchapters c\nend\n", "第 3 行：无法识别"},
        RefusedCase{"ChapterBeforeAnyBook", Version + "chapter c\nend\n", "第 2 行：章节前面没有书"},
        RefusedCase{"BookWithoutChapters", Version + "book a\nbook b\nchapter c\nend\n", "第 3 行：前一本书没有章节"},
        RefusedCase{"BookTwice", Version + "book b\nchapter c\nbook b\nchapter d\nend\n", "第 4 行：这本书前面已经有了"},
        RefusedCase{"ChapterTwice", Version + "book b\nchapter c\nchapter c\nend\n", "第 4 行：这一章在这本书里前面已经有了"},
        RefusedCase{"AfterTheEnd", Version + "end\nbook b\n", "第 3 行：在结束行“end”之后"},
        RefusedCase{"AddressTooLong",
                    Version + "book " + std::string(HistoryBounds::MaxAddressBytes + 1, 'b') + "\nchapter c\nend\n",
                    "第 2 行：地址超过"},
        RefusedCase{"TooManyBooks", HistoryText(NumberedBooks(HistoryBounds::MaxBooks + 1, 1)), "书超过 1000 本"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the import ------------------------------------------------------------------------

class Import : public InTempDirectory {
 protected:
  fs::path History() const { return Directory() / HistoryFileName; }
  LibraryStore& Store() {
    if (!store_) store_.emplace(Directory() / LibraryFileName);
    return *store_;
  }
  std::optional<LibraryStore> store_;
};

TEST_F(Import, TakesEveryBookAndChapterInOrderThenRenamesTheFile) {
  PutFile(History(), HistoryText({{"old", {"o1", "o2"}}, {"recent", {"r2", "r1"}}}));
  const auto said = ImportHistoryFile(Store(), History());
  ASSERT_TRUE(said);
  EXPECT_NE(said->find("2 本书，4 个章节"), std::string::npos) << *said;
  EXPECT_FALSE(fs::exists(History()));
  EXPECT_TRUE(fs::exists(Directory() / "history.imported"));

  const std::vector<ShelfBook> shelf = Store().Shelf();
  ASSERT_EQ(shelf.size(), 2u);
  EXPECT_EQ(shelf[0].address, "recent") << "the file's last book is the most recently read";
  EXPECT_EQ(shelf[0].lastChapterAddress, "r1");
  EXPECT_EQ(shelf[0].openedChapters, 2);
  EXPECT_EQ(shelf[1].lastChapterAddress, "o2");
  const BookHistory old = Store().History("old");
  EXPECT_EQ(old.opened, (std::unordered_set<std::string>{"o1", "o2"}));

  EXPECT_EQ(ImportHistoryFile(Store(), History()), std::nullopt) << "once imported, never again";
}

TEST_F(Import, KeepsWhatTheLibraryAlreadyHasAndNeverOverwritesAnEarlierRenamedFile) {
  Store().RecordOpened("b", {"new.html", "new"}, LibraryNow());
  PutFile(Directory() / "history.imported", "an earlier import");
  PutFile(History(), HistoryText({{"b", {"old.html"}}}));
  ASSERT_TRUE(ImportHistoryFile(Store(), History()));
  EXPECT_EQ(FileContent(Directory() / "history.imported"), "an earlier import");
  EXPECT_TRUE(fs::exists(Directory() / "history.imported-2"));
  const std::vector<ShelfBook> shelf = Store().Shelf();
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(shelf[0].lastChapterAddress, "new.html") << "the library's own last chapter is newer";
  EXPECT_EQ(shelf[0].openedChapters, 2);
}

TEST_F(Import, AFileThatIsNoHistoryIsSetAsideUnderANewNameAndNothingImported) {
  PutFile(Directory() / "history.damaged", "older");
  PutFile(History(), "newer");
  const auto said = ImportHistoryFile(Store(), History());
  ASSERT_TRUE(said);
  EXPECT_NE(said->find("不能导入"), std::string::npos) << *said;
  EXPECT_EQ(FileContent(Directory() / "history.damaged"), "older");
  EXPECT_EQ(FileContent(Directory() / "history.damaged-2"), "newer");
  EXPECT_TRUE(Store().Shelf().empty());
}

}  // namespace
}  // namespace quillmere
