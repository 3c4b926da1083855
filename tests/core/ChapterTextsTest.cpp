// Downloaded chapters in a real library file: kept, read back, marked as
// missing, found by their words, and gone with their book.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/GbkLiterals.h"
#include "core/TempDirectory.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "library/Migrations.h"

namespace quillmere {
namespace {

using testing::Gbk;
using ::testing::ElementsAre;
using ::testing::Field;

class ChapterTextsTest : public testing::InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    store.emplace(Directory() / LibraryFileName);
    db = &store->Db();
  }
  void TearDown() override {
    store.reset();
    InTempDirectory::TearDown();
  }

  void AddBook(const std::string& address, const std::string& title, std::int64_t opened) {
    store->AddBook(CatalogueRow{title, "", "", "", address}, opened);
  }
  static ChapterRow Chapter(int number) {
    return {"http://site/html/1/1/" + std::to_string(number) + ".html", Gbk("第" + std::to_string(number) + "章")};
  }

  std::optional<LibraryStore> store;  // made in the test's own folder
  Database* db = nullptr;
};

TEST_F(ChapterTextsTest, KeepsTheSitesBytesAndMarksAPageWithoutText) {
  AddBook("http://site/book/1.html", Gbk("书"), 1);
  const std::string text = Gbk("第一段&nbsp;文字") + "\r\n" + "\xFF\xFE";  // bytes GBK cannot decode stay too
  StoreChapterText(*db, "http://site/book/1.html", Chapter(1), 0, text, 10);
  StoreChapterText(*db, "http://site/book/1.html", Chapter(2), 1, std::nullopt, 10);
  EXPECT_EQ(LoadChapterText(*db, "http://site/book/1.html", Chapter(1).address), text);
  EXPECT_EQ(LoadChapterText(*db, "http://site/book/1.html", Chapter(2).address), std::nullopt);
  EXPECT_EQ(LoadChapterText(*db, "http://site/book/1.html", Chapter(3).address), std::nullopt);
  EXPECT_EQ(DownloadedChapters(*db, "http://site/book/1.html"), std::unordered_set<std::string>{Chapter(1).address});

  // Fetched again, a chapter replaces what was kept of it.
  StoreChapterText(*db, "http://site/book/1.html", Chapter(2), 1, Gbk("后来有了"), 20);
  EXPECT_EQ(LoadChapterText(*db, "http://site/book/1.html", Chapter(2).address), Gbk("后来有了"));
  EXPECT_EQ(DownloadedChapters(*db, "http://site/book/1.html").size(), 2u);
}

TEST_F(ChapterTextsTest, ABookNotOnTheShelfKeepsNothing) {
  EXPECT_THROW(StoreChapterText(*db, "http://site/book/9.html", Chapter(1), 0, "x", 1), LibraryError);
  EXPECT_TRUE(DownloadedChapters(*db, "http://site/book/9.html").empty());
}

TEST_F(ChapterTextsTest, FindsWordsInTheDecodedTextWithTheirBookChapterAndSnippet) {
  AddBook("http://site/book/1.html", Gbk("旧书"), 1);
  AddBook("http://site/book/2.html", Gbk("新书"), 2);
  StoreChapterText(*db, "http://site/book/1.html", Chapter(5), 4, Gbk("他在山中修炼三年&amp;终于成功"), 1);
  StoreChapterText(*db, "http://site/book/2.html", Chapter(2), 1, Gbk("前言") + "\r\n" + Gbk("修炼之道"), 1);
  StoreChapterText(*db, "http://site/book/2.html", Chapter(1), 0, Gbk("修炼开始，Magic"), 1);
  StoreChapterText(*db, "http://site/book/2.html", Chapter(3), 2, Gbk("没有这个词"), 1);

  const std::vector<SearchHit> hits = SearchChapters(*db, "修炼", 10);
  // The book read most recently first, then index order.
  ASSERT_THAT(hits, ElementsAre(Field(&SearchHit::position, 0), Field(&SearchHit::position, 1),
                                Field(&SearchHit::position, 4)));
  EXPECT_EQ(hits[0].bookAddress, "http://site/book/2.html");
  EXPECT_EQ(hits[0].bookTitle, Gbk("新书"));
  EXPECT_EQ(hits[0].chapterAddress, Chapter(1).address);
  EXPECT_EQ(hits[0].chapterTitle, Gbk("第1章"));
  EXPECT_EQ(hits[1].snippet, "前言 修炼之道");
  EXPECT_EQ(hits[2].snippet, "他在山中修炼三年&终于成功");

  const struct {
    const char* words;
    std::size_t hits;
  } table[] = {
      {"修炼三年", 1},     // indexed: three characters or more
      {"三年&终于", 1},    // the reference decoded
      {"magic", 1},        // Latin letters in any case
      {"修炼 成功", 1},    // every word
      {"修炼　之道", 1},   // parted by an ideographic space
      {"炼", 3},           // one character
      {"不存在的词", 0},
      {"\"", 0},           // a quote is a character like any other
      {"   ", 0},
  };
  for (const auto& row : table) EXPECT_EQ(SearchChapters(*db, row.words, 10).size(), row.hits) << row.words;
  EXPECT_EQ(SearchChapters(*db, "修炼", 2).size(), 2u);
}

TEST_F(ChapterTextsTest, ABookRemovedTakesItsChaptersOutOfTheSearch) {
  AddBook("http://site/book/1.html", Gbk("书"), 1);
  StoreChapterText(*db, "http://site/book/1.html", Chapter(1), 0, Gbk("修炼之道"), 1);
  StoreChapterText(*db, "http://site/book/1.html", Chapter(1), 0, Gbk("改过的修炼"), 2);
  EXPECT_EQ(SearchChapters(*db, "修炼之道", 10).size(), 0u) << "the old text left the index";
  EXPECT_EQ(SearchChapters(*db, "改过的", 10).size(), 1u);
  store->RemoveBook("http://site/book/1.html");
  EXPECT_TRUE(SearchChapters(*db, "改过的", 10).empty());
  for (const char* table : {"chapter_search", "chapter_tails"}) {
    Statement left(*db, (std::string("SELECT count(*) FROM ") + table).c_str());
    left.Step();
    EXPECT_EQ(left.Integer(0), 0) << table;
  }
}

// Two characters are shorter than the index's trigrams: they are found at
// the start of a text, inside it, as its last two characters and as the
// whole of it, alone or with other words.
TEST_F(ChapterTextsTest, FindsTwoCharacterWordsWhereverTheyStand) {
  AddBook("http://site/book/1.html", Gbk("书"), 1);
  const char* texts[] = {"开头的话", "说到中间停下", "这是结尾", "两字", "Ab在这里", "Σa在此", "引号\"在"};
  for (int chapter = 0; chapter < static_cast<int>(std::size(texts)); ++chapter)
    StoreChapterText(*db, "http://site/book/1.html", Chapter(chapter + 1), chapter, Gbk(texts[chapter]), 1);

  const struct {
    const char* words;
    std::vector<std::int64_t> positions;
  } table[] = {
      {"开头", {0}},        {"中间", {1}},           {"结尾", {2}},           {"两字", {3}},
      {"ab", {4}},          {"AB", {4}},             {"Σa", {5}},  // a cased letter past ASCII: read in the texts
      {"号\"", {6}},        {"开头 的话", {0}},      {"结尾 开头", {}},       {"中间 停", {1}},
      {"中间 说到中", {1}}, {"尾巴", {}},            {"这是 中间", {}},       {"在", {4, 5, 6}},
  };
  for (const auto& row : table) {
    std::vector<std::int64_t> positions;
    for (const SearchHit& hit : SearchChapters(*db, row.words, 10)) positions.push_back(hit.position);
    EXPECT_EQ(positions, row.positions) << row.words;
  }

  // A text fetched again leaves its old last characters behind.
  StoreChapterText(*db, "http://site/book/1.html", Chapter(3), 2, Gbk("结尾之后"), 2);
  EXPECT_EQ(SearchChapters(*db, "结尾", 10).size(), 1u);
  EXPECT_EQ(SearchChapters(*db, "之后", 10).size(), 1u);
  StoreChapterText(*db, "http://site/book/1.html", Chapter(3), 2, Gbk("换了"), 3);
  EXPECT_TRUE(SearchChapters(*db, "之后", 10).empty());
  EXPECT_EQ(SearchChapters(*db, "换了", 10).size(), 1u);
}

// A library whose chapters were kept before two-character words had their
// lookup: the upgrade finds their last characters too.
TEST_F(ChapterTextsTest, AnEarlierLibrarysChaptersAreFoundByTwoCharacterWords) {
  const std::filesystem::path earlier = Directory() / "earlier.sqlite3";
  {
    Database old(earlier);
    MigrateTo(old, 3);
    old.Execute("INSERT INTO books (id, address, added, last_opened) VALUES (1, x'41', 1, 1)");
    old.Execute(
        "INSERT INTO chapter_texts (id, book, address, position, title, has_text, text, fetched) "
        "VALUES (7, 1, x'42', 0, x'', 1, x'', 1)");
    old.Execute("INSERT INTO chapter_search (rowid, text) VALUES (7, '这一章的结尾')");
  }
  LibraryStore upgraded(earlier);
  for (const char* word : {"这一", "结尾", "章的"})
    EXPECT_EQ(SearchChapters(upgraded.Db(), word, 10).size(), 1u) << word;
}

TEST_F(ChapterTextsTest, ASuspectTextNeverReplacesATrustedOneAndAChangedTextKeepsTheOldLength) {
  const std::string book = "http://site/book/1.html";
  AddBook(book, Gbk("书"), 1);
  const auto kept = [&](int number) { return LoadChapterText(*db, book, Chapter(number).address); };
  // A suspect text is kept marked, and a trusted one then replaces it.
  EXPECT_EQ(StoreChapterText(*db, book, Chapter(1), 0, Gbk("访问太频繁"), 10, true), ChapterKept::Added);
  EXPECT_EQ(SuspectChapters(*db, book), std::unordered_set<std::string>{Chapter(1).address});
  EXPECT_EQ(StoreChapterText(*db, book, Chapter(1), 0, Gbk("第一章的正文"), 11), ChapterKept::Added);
  EXPECT_TRUE(SuspectChapters(*db, book).empty());
  // A trusted text stays against a suspect one and against none.
  EXPECT_EQ(StoreChapterText(*db, book, Chapter(1), 0, Gbk("请稍后再试"), 12, true), ChapterKept::Refused);
  EXPECT_EQ(StoreChapterText(*db, book, Chapter(1), 0, std::nullopt, 13), ChapterKept::Refused);
  EXPECT_EQ(kept(1), Gbk("第一章的正文"));
  EXPECT_TRUE(SuspectChapters(*db, book).empty());
  // The same text again changes nothing; another replaces it, its old length kept.
  EXPECT_EQ(StoreChapterText(*db, book, Chapter(1), 0, Gbk("第一章的正文"), 14), ChapterKept::Unchanged);
  EXPECT_EQ(StoreChapterText(*db, book, Chapter(1), 0, Gbk("第一章改过的正文"), 15), ChapterKept::Changed);
  EXPECT_EQ(kept(1), Gbk("第一章改过的正文"));
  Statement record(*db, "SELECT text_length, old_length, changed, text_hash FROM chapter_texts");
  ASSERT_TRUE(record.Step());
  EXPECT_EQ(record.Integer(0), 8);
  EXPECT_EQ(record.Integer(1), 6);
  EXPECT_EQ(record.Integer(2), 15);
  EXPECT_EQ(record.Integer(3), ChapterTextHash(Gbk("第一章改过的正文")));
  // The search finds the new words only.
  EXPECT_EQ(SearchChapters(*db, "改过", 10).size(), 1u);
  EXPECT_TRUE(SearchChapters(*db, "请稍后", 10).empty());
  // A suspect chapter is fetched again by a download; a trusted one is not.
  StoreChapterText(*db, book, Chapter(2), 1, Gbk("验证码"), 16, true);
  EXPECT_EQ(ChaptersToDownload(*db, book, {Chapter(1), Chapter(2), Chapter(3)}),
            (std::vector<ChapterRow>{Chapter(2), Chapter(3)}));
  EXPECT_EQ(TrustedLengths(*db, book), std::vector<std::int64_t>{8});
}

TEST_F(ChapterTextsTest, ABookIsReadAgainOnlyWhenItsIndexEndsElsewhereThanAtTheLastLook) {
  const std::string book = "http://site/book/1.html";
  AddBook(book, Gbk("书"), 1);
  std::vector<ChapterRow> index;
  for (int number = 1; number <= 5; ++number) index.push_back(Chapter(number));
  for (int number = 1; number <= 5; ++number) StoreChapterText(*db, book, Chapter(number), number - 1, Gbk("文"), 2);
  // The first look: every chapter listed is downloaded, so nothing is new.
  EXPECT_TRUE(ChaptersToReread(*db, book, index, 3).empty());
  EXPECT_TRUE(ChaptersToReread(*db, book, index, 3).empty()) << "the same index again";
  index.push_back(Chapter(6));
  EXPECT_EQ(ChaptersToReread(*db, book, index, 3), (std::vector<ChapterRow>{Chapter(3), Chapter(4), Chapter(5)}));
  EXPECT_TRUE(ChaptersToReread(*db, book, index, 3).empty()) << "noted for the next look";
  // A first look at a book with chapters listed after the last one kept.
  AddBook("http://site/book/2.html", Gbk("二"), 1);
  StoreChapterText(*db, "http://site/book/2.html", Chapter(1), 0, Gbk("文"), 2);
  EXPECT_EQ(ChaptersToReread(*db, "http://site/book/2.html", index, 3), std::vector<ChapterRow>{Chapter(1)});
  EXPECT_TRUE(ChaptersToReread(*db, "http://site/book/9.html", index, 3).empty()) << "not on the shelf";
}

}  // namespace
}  // namespace quillmere
