// The full-text search's commands without a window: a real library file
// holding downloaded chapters, searched on the library's thread, the answers
// run on the test's thread as the event loop would run them.
#include "commands/FullTextSearchCommands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/GbkLiterals.h"
#include "core/LibraryFixture.h"
#include "library/ChapterTexts.h"
#include "userfiles/HandOff.h"

namespace quillmere::testing {
namespace {

class RecordingSearchView : public FullTextSearchView {
 public:
  std::vector<std::vector<SearchHit>> showings;  // every list shown, in turn
  std::vector<std::string> statuses, messages, readingWindows;
  int selected = -1;  // as the commands last selected it

  void ShowHits(const std::vector<SearchHit>& hits) override { showings.push_back(hits); }
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void SelectRow(int row) override { selected = row; }
  void Message(const std::string& text, BoxIcon) override { messages.push_back(text); }
  void RunReadingWindow(const std::string& chapterAddress) override { readingWindows.push_back(chapterAddress); }
};

const std::string OldBook = "http://site/book/1.html", NewBook = "http://site/book/2.html";

ChapterRow Chapter(const std::string& book, int number) {
  return {book.substr(0, book.size() - 5) + "/" + std::to_string(number) + ".html", Gbk("第" + std::to_string(number) + "章")};
}

class FullTextSearch : public InTempLibrary {
 protected:
  // Both books on the shelf, the newer read last; texts (UTF-8) by book and
  // chapter number, kept as a download keeps them, nullopt for a page that
  // came without a text.
  void Download(const std::vector<std::tuple<std::string, int, std::optional<std::string>>>& chapters) {
    Settle();  // the library's folder made
    LibraryStore store(LibraryFile());
    store.AddBook({Gbk("旧书"), Gbk("第9章"), Gbk("甲"), "2024-01-01", OldBook}, 1);
    store.AddBook({Gbk("新书"), Gbk("第3章"), Gbk("乙"), "2024-02-02", NewBook}, 2);
    for (const auto& [book, number, text] : chapters) {
      std::optional<std::string> gbk;
      if (text) gbk = Gbk(*text);
      StoreChapterText(store.Db(), book, Chapter(book, number), number - 1, gbk, 1);
    }
  }

  void SearchToTheEnd(FullTextSearchCommands& commands, const std::string& words) {
    commands.Search(words);
    ASSERT_TRUE(tasks_.RunUntil([&] { return !commands.Searching(); }));
  }

  RecordingSearchView view_;
};

TEST_F(FullTextSearch, ListsTheChaptersHoldingTheWordsWithTheirBooksAndSaysHowMany) {
  Download({{OldBook, 4, "他在山中修炼三年"}, {NewBook, 1, "前言\r\n修炼之道"}, {NewBook, 2, "没有这个词"}});
  FullTextSearchCommands commands(view_, TheLibrary());
  commands.Search("修炼");
  EXPECT_TRUE(commands.Searching());
  EXPECT_EQ(view_.statuses, std::vector<std::string>{"正在搜索…"});
  ASSERT_TRUE(tasks_.RunUntil([&] { return !commands.Searching(); }));

  ASSERT_EQ(view_.showings.size(), 2u) << "the list emptied as the search starts, then the results";
  EXPECT_TRUE(view_.showings[0].empty());
  const std::vector<SearchHit>& hits = view_.showings[1];
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].bookTitle, Gbk("新书")) << "the book read most recently first";
  EXPECT_EQ(hits[0].chapterTitle, Gbk("第1章"));
  EXPECT_EQ(hits[0].snippet, "前言 修炼之道");
  EXPECT_EQ(hits[1].bookTitle, Gbk("旧书"));
  EXPECT_EQ(hits[1].chapterAddress, Chapter(OldBook, 4).address);
  EXPECT_EQ(commands.Hits(), hits);
  EXPECT_EQ(view_.statuses.back(), "找到 2 章");
  EXPECT_TRUE(view_.messages.empty());
}

// What the status line says when there is nothing to list, by why.
TEST_F(FullTextSearch, SaysWhyNothingIsListed) {
  const struct {
    const char* why;
    bool downloaded;
    std::string words, status;
  } cases[] = {
      {"no words", true, "", "请输入要搜索的字词"},
      {"blanks only", true, " 　\t", "请输入要搜索的字词"},
      {"not in any chapter", true, "不存在", "没有找到“不存在”"},
      {"nothing downloaded", false, "修炼", "书库里还没有下载的章节：在书架上用“下载全书”把书下载下来，就能搜索其中的文字"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    library_.reset();
    std::filesystem::remove_all(LibraryFile().parent_path());
    ReopenLibrary();
    // A page that came without its text is no downloaded chapter.
    Download({{OldBook, 1, c.downloaded ? std::optional<std::string>("修炼") : std::nullopt}});
    RecordingSearchView view;
    FullTextSearchCommands commands(view, TheLibrary());
    commands.Search(c.words);
    ASSERT_TRUE(tasks_.RunUntil([&] { return !commands.Searching(); }));
    EXPECT_EQ(view.statuses.back(), c.status);
    EXPECT_TRUE(commands.Hits().empty());
    ASSERT_FALSE(view.showings.empty());
    EXPECT_TRUE(view.showings.back().empty());
  }
}

TEST_F(FullTextSearch, SaysWhenThereAreMoreResultsThanItLists) {
  std::vector<std::tuple<std::string, int, std::optional<std::string>>> chapters;
  for (int number = 1; number <= MostSearchHits + 1; ++number) chapters.emplace_back(NewBook, number, "修炼");
  Download(chapters);
  FullTextSearchCommands commands(view_, TheLibrary());
  SearchToTheEnd(commands, "修炼");
  EXPECT_EQ(commands.Hits().size(), static_cast<std::size_t>(MostSearchHits));
  EXPECT_EQ(view_.statuses.back(), "找到的章节多于 200 章，只列出前 200 章");
}

// The user types on while an earlier search is on its way: only the newest
// words' answer is ever shown, and nothing arrives for commands that are gone.
TEST_F(FullTextSearch, AnAnswerToOlderWordsIsNeverShown) {
  Download({{OldBook, 1, "修炼之道"}, {NewBook, 1, "修炼三年"}});
  FullTextSearchCommands commands(view_, TheLibrary());
  commands.Search("修炼");
  SearchToTheEnd(commands, "之道");
  Settle();  // the answer to 修炼 has come too
  ASSERT_EQ(commands.Hits().size(), 1u);
  EXPECT_EQ(commands.Hits()[0].bookAddress, OldBook);
  for (const auto& shown : view_.showings) EXPECT_LE(shown.size(), 1u) << "修炼's two results were shown";
  EXPECT_EQ(view_.statuses.back(), "找到 1 章");

  commands.Search("修炼");
  commands.Search("");
  Settle();
  EXPECT_TRUE(commands.Hits().empty());
  EXPECT_EQ(view_.statuses.back(), "请输入要搜索的字词");

  std::optional<FullTextSearchCommands> gone(std::in_place, view_, TheLibrary());
  gone->Search("修炼");
  const std::size_t shown = view_.showings.size();
  gone.reset();
  Settle();
  EXPECT_EQ(view_.showings.size(), shown) << "an answer reached commands that are gone";
}

TEST_F(FullTextSearch, OpensTheSelectedResultsBookAtItsChapter) {
  Download({{OldBook, 7, "修炼之道"}, {NewBook, 2, "修炼三年"}});
  FullTextSearchCommands commands(view_, TheLibrary());
  commands.OpenSelectedHit();
  SearchToTheEnd(commands, "修炼");
  EXPECT_EQ(view_.selected, 0) << "the results come with the first selected";
  commands.RowSelected(-1);
  commands.OpenSelectedHit();
  EXPECT_TRUE(view_.readingWindows.empty()) << "no result selected, none opened";

  commands.RowSelected(1);
  commands.OpenSelectedHit();
  EXPECT_EQ(view_.readingWindows, std::vector<std::string>{Chapter(OldBook, 7).address});
  EXPECT_EQ(ReadBookAddress(), OldBook);
  EXPECT_EQ(ReadBookFacts(), (BookFacts{Gbk("旧书"), Gbk("第9章"), Gbk("甲"), "2024-01-01"}))
      << "the facts the shelf keeps, which the reading window records again";
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(FullTextSearch, AHandOffThatCannotBeWrittenIsSaidAndOpensNothing) {
  Download({{OldBook, 1, "修炼之道"}});
  // A folder where the file should be: not even root can replace it.
  std::filesystem::create_directories(Directory() / BookAddressFileName / "inside");
  FullTextSearchCommands commands(view_, TheLibrary());
  SearchToTheEnd(commands, "修炼");
  commands.RowSelected(0);
  commands.OpenSelectedHit();
  EXPECT_TRUE(view_.readingWindows.empty());
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0].rfind("无法打开这本书：", 0), 0u) << view_.messages[0];
}

}  // namespace
}  // namespace quillmere::testing
