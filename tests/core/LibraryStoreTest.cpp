// The library file: its schema steps from every earlier version, and what
// the store keeps and counts, in real SQLite files.
#include "library/LibraryStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SqliteShell.h"
#include "TempDirectory.h"
#include "library/ChapterTexts.h"
#include "jobs/CheckSchedule.h"
#include "library/Migrations.h"

namespace quillmere {
namespace {

using namespace testing;
namespace fs = std::filesystem;

class Store : public InTempDirectory {
 protected:
  fs::path File() const { return Directory() / LibraryFileName; }
};

std::vector<ChapterRow> Chapters(int first, int last) {
  std::vector<ChapterRow> rows;
  for (int k = first; k <= last; ++k) rows.push_back({std::to_string(k) + ".html", "\xB5\xDA" + std::to_string(k)});
  return rows;
}

// --- the schema steps ------------------------------------------------------------------

TEST(Migrations, AreNumberedFromOneWithoutGaps) {
  int expected = 1;
  for (const Migration& step : Migrations()) EXPECT_EQ(step.version, expected++);
  EXPECT_EQ(NewestSchemaVersion(), expected - 1);
}

class FromEarlierVersion : public Store, public ::testing::WithParamInterface<int> {};

// A file left at each earlier version, with a book in it once there are
// books, opens at the newest version with the book still there and the
// file sound.
TEST_P(FromEarlierVersion, OpensAtTheNewestVersionKeepingWhatWasThere) {
  const int from = GetParam();
  {
    Database db(File());
    MigrateTo(db, from);
    if (from >= 1) db.Execute("INSERT INTO books (address, title, added, last_opened) VALUES (x'41', x'B5DA', 1, 2)");
  }
  LibraryStore store(File());
  EXPECT_EQ(SqliteShell(File(), "PRAGMA user_version"), std::to_string(NewestSchemaVersion()) + "\n");
  EXPECT_EQ(SqliteShell(File(), "PRAGMA integrity_check"), "ok\n");
  EXPECT_EQ(SqliteShell(File(), "PRAGMA foreign_key_check"), "");
  EXPECT_EQ(SqliteShell(File(), "PRAGMA journal_mode"), "wal\n");
  if (from >= 1) {
    const std::vector<ShelfBook> shelf = store.Shelf();
    ASSERT_EQ(shelf.size(), 1u);
    EXPECT_EQ(shelf[0].title, "\xB5\xDA");
    EXPECT_EQ(shelf[0].site, "") << "a book of an earlier library is the built-in site's";
  }
  // The schema is the one a new file gets.
  const std::string query = "SELECT type, name, sql FROM sqlite_master ORDER BY name";
  const std::string migrated = SqliteShell(File(), query);
  LibraryStore fresh(Directory() / "fresh.sqlite3");
  EXPECT_EQ(SqliteShell(Directory() / "fresh.sqlite3", query), migrated);
}

std::vector<int> EarlierVersions() {
  std::vector<int> versions;
  for (int version = 0; version < NewestSchemaVersion(); ++version) versions.push_back(version);
  return versions;
}

INSTANTIATE_TEST_SUITE_P(Every, FromEarlierVersion, ::testing::ValuesIn(EarlierVersions()),
                         [](const auto& info) { return "Version" + std::to_string(info.param); });

// The texts downloaded before the chapters were measured get their length
// and hash as the file is brought up to date, and a block page among them
// its mark.
TEST_F(Store, TextsKeptBeforeTheyWereMeasuredAreMeasuredAndABlockPageMarked) {
  const auto steps = Migrations();
  const auto measuring = std::find_if(steps.begin(), steps.end(), [](const Migration& step) {
    return std::string_view(step.sql).find("text_hash") != std::string_view::npos;
  });
  ASSERT_NE(measuring, steps.end());
  const std::string real = "\xB5\xDA\xD2\xBB\xB6\xCE\r\n\xCE\xC4";  // 第一段, 文
  const std::string blocked = "\xB7\xC3\xCE\xCA\xCC\xAB\xC6\xB5\xB7\xB1";  // 访问太频繁
  {
    Database db(File());
    MigrateTo(db, measuring->version - 1);
    db.Execute("INSERT INTO books (id, address, added, last_opened) VALUES (1, x'41', 1, 2)");
    Statement add(db,
                  "INSERT INTO chapter_texts (book, address, position, title, has_text, text, fetched) "
                  "VALUES (1, ?, ?, x'', 1, ?, 3)");
    add.Bind(1, std::string("a")).Bind(2, std::int64_t{0}).Bind(3, real).Run();
    add.Reset();
    add.Bind(1, std::string("b")).Bind(2, std::int64_t{1}).Bind(3, blocked).Run();
  }
  LibraryStore store(File());
  Statement measured(store.Db(), "SELECT text_length, text_hash, suspect FROM chapter_texts ORDER BY position");
  ASSERT_TRUE(measured.Step());
  EXPECT_EQ(measured.Integer(0), 4);
  EXPECT_EQ(measured.Integer(1), ChapterTextHash(real));
  EXPECT_EQ(measured.Integer(2), 0);
  ASSERT_TRUE(measured.Step());
  EXPECT_EQ(measured.Integer(0), 5);
  EXPECT_EQ(measured.Integer(2), 1);
  EXPECT_EQ(SuspectChapters(store.Db(), "A"), std::unordered_set<std::string>{"b"});
}

TEST_F(Store, AFileOfANewerProgramIsRefusedAndLeftAsItIs) {
  { LibraryStore store(File()); }
  SqliteShell(File(), "PRAGMA user_version=" + std::to_string(NewestSchemaVersion() + 1));
  try {
    LibraryStore store(File());
    FAIL() << "opened";
  } catch (const LibraryError& error) {
    EXPECT_FALSE(error.Damaged());
    EXPECT_NE(std::string(error.what()).find("更新版本"), std::string::npos);
  }
  EXPECT_EQ(SqliteShell(File(), "PRAGMA user_version"), std::to_string(NewestSchemaVersion() + 1) + "\n");
}

TEST_F(Store, AFileThatIsNoDatabaseIsReportedDamaged) {
  std::ofstream(File(), std::ios::binary) << std::string(8192, 'x');
  try {
    LibraryStore store(File());
    FAIL() << "opened";
  } catch (const LibraryError& error) {
    EXPECT_TRUE(error.Damaged()) << error.what();
  }
}

// --- what it keeps ---------------------------------------------------------------------

TEST_F(Store, KeepsTheSitesBytesAsTheyCame) {
  LibraryStore store(File());
  // GBK, a zero byte, bytes that are no UTF-8, and an empty field.
  const CatalogueRow book{"\xB5\xDA\xD2\xBB", std::string("a\0b", 3), "\xFF\xFE", "", "http://h/book/1.html"};
  store.AddBook(book, 10);
  store.RecordOpened(book.bookAddress, {"1.html", "\x81\x40"}, 20);
  const std::vector<ShelfBook> shelf = store.Shelf();
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(shelf[0].title, book.title);
  EXPECT_EQ(shelf[0].latestChapter, book.latestChapter);
  EXPECT_EQ(shelf[0].author, book.author);
  EXPECT_EQ(shelf[0].updateTime, "");
  EXPECT_EQ(shelf[0].lastChapterTitle, "\x81\x40");
  EXPECT_EQ(SqliteShell(File(), "SELECT typeof(title), typeof(update_time) FROM books"), "blob|blob\n");
}

TEST_F(Store, ListsTheShelfMostRecentlyReadFirstWithChaptersReadCounted) {
  LibraryStore store(File());
  store.AddBook({"A", "", "", "", "a"}, 10);
  store.AddBook({"B", "", "", "", "b"}, 20);
  store.RecordOpened("a", {"1", "one"}, 30);
  store.RecordOpened("a", {"2", "two"}, 31);
  store.RecordOpened("a", {"1", "one"}, 32);
  std::vector<ShelfBook> shelf = store.Shelf();
  ASSERT_EQ(shelf.size(), 2u);
  EXPECT_EQ(shelf[0].address, "a");
  EXPECT_EQ(shelf[0].openedChapters, 2) << "a chapter opened twice counts once";
  EXPECT_EQ(shelf[0].lastChapterAddress, "1");
  EXPECT_EQ(shelf[0].lastChapterTitle, "one");
  EXPECT_EQ(store.History("a").opened, (std::unordered_set<std::string>{"1", "2"}));
  EXPECT_EQ(store.History("a").lastChapter, "1");
  EXPECT_TRUE(store.History("nobody").opened.empty());

  store.AddBook({"B", "", "", "", "b"}, 40);
  EXPECT_EQ(store.Shelf()[0].address, "b") << "opened again, first again";
  store.RemoveBook("a");
  shelf = store.Shelf();
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(SqliteShell(File(), "SELECT count(*) FROM opened"), "0\n") << "its chapters go with it";
}

// Downloaded chapters and the index they are counted against: the index
// seen and the new chapters a later check found after it.
// The place in the last chapter: kept for that chapter only, back to its
// top when another chapter is opened, and in the file across connections.
// A site that moved to another host takes its books with it: the book, its
// index, the chapters opened and kept and the place read all follow, and
// nothing of another site, nor of a host that only starts like the old one.
TEST_F(Store, ASiteThatMovedTakesItsBooksAlong) {
  const std::string was = "http://old.example", now = "https://new.example:8443";
  LibraryStore store(File());
  store.MoveSite("alt", was);
  store.AddBook({"A", "", "", "", was + "/book/1/"}, 10, "alt");
  store.AddBook({"B", "", "", "", was + ".org/book/2/"}, 11, "alt");  // another host
  store.AddBook({"C", "", "", "", was + "/book/3/"}, 12);             // the built-in site's
  store.RecordIndex(was + "/book/1/", was + "/book/1/", {{was + "/book/1/1.html", "one"}, {was + "/book/1/2.html", "two"}});
  store.RecordOpened(was + "/book/1/", {was + "/book/1/2.html", "two"}, 20);
  store.RecordPlace(was + "/book/1/", was + "/book/1/2.html", 321);
  {
    Database db(File());
    StoreChapterText(db, was + "/book/1/", {was + "/book/1/1.html", "one"}, 0, std::string_view("text"), 30);
  }

  store.MoveSite("alt", now);
  const std::optional<ShelfBook> moved = store.Book(now + "/book/1/");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->indexAddress, now + "/book/1/");
  EXPECT_EQ(moved->lastChapterAddress, now + "/book/1/2.html");
  EXPECT_EQ(moved->downloadedChapters, 1);
  EXPECT_EQ(store.Index(now + "/book/1/").chapters,
            (std::vector<ChapterRow>{{now + "/book/1/1.html", "one"}, {now + "/book/1/2.html", "two"}}));
  const BookHistory history = store.History(now + "/book/1/");
  EXPECT_EQ(history.lastChapter, now + "/book/1/2.html");
  EXPECT_EQ(history.lastPlace, 321);
  EXPECT_TRUE(history.opened.contains(now + "/book/1/2.html"));
  EXPECT_TRUE(history.downloaded.contains(now + "/book/1/1.html"));
  EXPECT_TRUE(store.Book(was + ".org/book/2/")) << "a host that only starts like the old one stays";
  EXPECT_TRUE(store.Book(was + "/book/3/")) << "another site's book stays";
  EXPECT_FALSE(store.Book(was + "/book/1/"));

  // Seen where it is, the site moves nothing more.
  store.MoveSite("alt", now);
  EXPECT_TRUE(store.Book(now + "/book/1/"));
}

TEST_F(Store, KeepsThePlaceInTheLastChapterOnly) {
  {
    LibraryStore store(File());
    store.AddBook({"A", "", "", "", "a"}, 10);
    store.RecordOpened("a", {"1", "one"}, 20);
    store.RecordPlace("a", "1", 4321);
    store.RecordPlace("a", "2", 99);  // not the last chapter: nothing kept
    store.RecordOpened("a", {"1", "one"}, 21);  // the same chapter again keeps it
  }
  LibraryStore store(File());
  EXPECT_EQ(store.History("a").lastPlace, 4321);
  EXPECT_EQ(SqliteShell(File(), "SELECT last_place FROM books"), "4321\n");
  store.RecordOpened("a", {"2", "two"}, 30);
  EXPECT_EQ(store.History("a").lastPlace, 0);
  store.RecordPlace("a", "2", 17);
  EXPECT_EQ(store.History("a").lastChapter, "2");
  EXPECT_EQ(store.History("a").lastPlace, 17);
  EXPECT_EQ(store.Shelf()[0].lastChapterTitle, "two") << "the shelf still names the chapter";
  EXPECT_EQ(store.History("nobody").lastPlace, 0);
}

TEST_F(Store, CountsTheDownloadedChaptersOfEachBookAgainstItsIndexAsLastKnown) {
  LibraryStore store(File());
  store.AddBook({"Read online", "", "", "", "online"}, 10);
  store.RecordIndex("online", "online/index.html", Chapters(1, 10));
  store.AddBook({"Downloaded", "", "", "", "down"}, 20);
  store.RecordIndex("down", "down/index.html", Chapters(1, 10));
  for (const ChapterRow& chapter : Chapters(1, 6))
    StoreChapterText(store.Db(), "down", chapter, 0, std::string_view("text"), 30);
  StoreChapterText(store.Db(), "down", Chapters(7, 7)[0], 6, std::nullopt, 30);  // served without a text
  store.AddBook({"Only pages without text", "", "", "", "empty"}, 30);
  StoreChapterText(store.Db(), "empty", Chapters(1, 1)[0], 0, std::nullopt, 30);
  EXPECT_EQ(store.RecordCheck("down", "down/index.html", Chapters(1, 12)), 2);

  const std::vector<ShelfBook> shelf = store.Shelf();
  ASSERT_EQ(shelf.size(), 3u);
  EXPECT_EQ(shelf[0].address, "empty");
  EXPECT_EQ(shelf[0].downloadedChapters, 0);
  EXPECT_EQ(shelf[1].address, "down");
  EXPECT_EQ(shelf[1].downloadedChapters, 6);
  EXPECT_EQ(shelf[1].knownChapters, 12);
  EXPECT_EQ(shelf[2].address, "online");
  EXPECT_EQ(shelf[2].downloadedChapters, 0);
  EXPECT_EQ(shelf[2].knownChapters, 0) << "a book read online has its index left uncounted";
}

// A download reads the site's index without making it the one seen; what
// it brought from further down still belongs in the index read offline;
// a chapter not fetched is not known to it.
TEST_F(Store, TheStoredIndexHoldsTheChaptersDownloadedAfterTheIndexSeen) {
  LibraryStore store(File());
  store.AddBook({"B", "", "", "", "b"}, 10);
  store.RecordIndex("b", "b/index.html", Chapters(1, 3));
  const std::vector<ChapterRow> site = Chapters(1, 6);
  EXPECT_EQ(store.RecordCheck("b", "b/index.html", site), 3);
  StoreChapterText(store.Db(), "b", site[0], 0, std::string_view("one"), 20);
  StoreChapterText(store.Db(), "b", site[5], 5, std::string_view("six"), 20);
  StoreChapterText(store.Db(), "b", site[3], 3, std::string_view("four"), 20);

  const StoredIndex index = store.Index("b");
  EXPECT_EQ(index.indexAddress, "b/index.html");
  EXPECT_EQ(index.chapters, (std::vector<ChapterRow>{site[0], site[1], site[2], site[3], site[5]}));
  EXPECT_EQ(store.Index("nobody"), StoredIndex{});
}

std::vector<ChapterRow> Reversed(std::vector<ChapterRow> rows) {
  std::reverse(rows.begin(), rows.end());
  return rows;
}

std::vector<ChapterRow> Retitled(std::vector<ChapterRow> rows) {
  for (ChapterRow& row : rows) row.title += " (revised)";
  return rows;
}

std::vector<ChapterRow> Renumbered(std::vector<ChapterRow> rows) {
  for (ChapterRow& row : rows) row.address = "new-" + row.address;
  return rows;
}

std::vector<ChapterRow> operator+(std::vector<ChapterRow> rows, const std::vector<ChapterRow>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

struct LaterIndexCase {
  const char* name;
  int downloaded;                                // of chapters 1 to 10, from the first
  std::vector<std::vector<ChapterRow>> indexes;  // recorded one after the other after 1 to 10
  std::vector<ChapterRow> stored;                // the index read back
};

class LaterIndex : public Store, public ::testing::WithParamInterface<LaterIndexCase> {};

// The index as recorded later replaces the order; a chapter kept with its
// text stays in the index read back, after the chapters listed, in the
// order it had, each once; an index listing nothing changes nothing.
TEST_P(LaterIndex, ReplacesTheOrderAndKeepsEveryDownloadedChapterOnce) {
  LibraryStore store(File());
  store.AddBook({"T", "L", "A", "U", "b"}, 10);
  ASSERT_TRUE(store.RecordIndex("b", "b/index.html", Chapters(1, 10)));
  for (int k = 1; k <= GetParam().downloaded; ++k)
    StoreChapterText(store.Db(), "b", Chapters(k, k)[0], k - 1, std::string_view("text"), 20);
  for (const std::vector<ChapterRow>& index : GetParam().indexes)
    EXPECT_EQ(store.RecordIndex("b", "b/other.html", index), !index.empty());
  const StoredIndex stored = store.Index("b");
  EXPECT_EQ(stored.chapters, GetParam().stored);
  EXPECT_EQ(stored.indexAddress, GetParam().indexes.back().empty() && GetParam().indexes.size() == 1 ? "b/index.html"
                                                                                                      : "b/other.html");
  // Every chapter kept is still read offline.
  for (int k = 1; k <= GetParam().downloaded; ++k)
    EXPECT_EQ(LoadChapterText(store.Db(), "b", Chapters(k, k)[0].address), "text") << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaterIndex,
    ::testing::Values(
        LaterIndexCase{"Grown", 10, {Chapters(1, 12)}, Chapters(1, 12)},
        LaterIndexCase{"FirstThreeDropped", 10, {Chapters(4, 10)}, Chapters(4, 10) + Chapters(1, 3)},
        LaterIndexCase{"OnlyTheLatestTwo", 10, {Chapters(9, 10)}, Chapters(9, 10) + Chapters(1, 8)},
        LaterIndexCase{"ShrankTwiceKeepsTheOrderItHad", 10, {Chapters(4, 10), Chapters(6, 11)},
                       Chapters(6, 11) + Chapters(4, 5) + Chapters(1, 3)},
        LaterIndexCase{"ChaptersNotDownloadedGoWithTheIndex", 5, {Chapters(8, 10)}, Chapters(8, 10) + Chapters(1, 5)},
        LaterIndexCase{"Reordered", 10, {Reversed(Chapters(1, 10))}, Reversed(Chapters(1, 10))},
        LaterIndexCase{"Retitled", 10, {Retitled(Chapters(1, 10))}, Retitled(Chapters(1, 10))},
        LaterIndexCase{"Renumbered", 10, {Renumbered(Chapters(1, 10))}, Renumbered(Chapters(1, 10)) + Chapters(1, 10)},
        LaterIndexCase{"Emptied", 10, {{}}, Chapters(1, 10)},
        LaterIndexCase{"EmptiedWithNothingDownloaded", 0, {{}}, Chapters(1, 10)},
        LaterIndexCase{"EmptiedAfterShrinking", 10, {Chapters(4, 10), {}}, Chapters(4, 10) + Chapters(1, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// A file an earlier version left with its index emptied still offers every
// chapter it kept.
TEST_F(Store, ChaptersKeptWithoutAnIndexAreStillInTheStoredIndex) {
  LibraryStore store(File());
  store.AddBook({"T", "L", "A", "U", "b"}, 10);
  for (const ChapterRow& chapter : Reversed(Chapters(1, 3)))
    StoreChapterText(store.Db(), "b", chapter, std::stoi(chapter.address) - 1, std::string_view("text"), 20);
  EXPECT_EQ(store.Index("b").chapters, Chapters(1, 3));
  EXPECT_FALSE(store.RecordIndex("b", "b/index.html", {}));
}

// A check that finds an index listing nothing keeps the count of the last.
TEST_F(Store, ACheckOfAnEmptyIndexChangesNothing) {
  LibraryStore store(File());
  store.AddBook({"T", "L", "A", "U", "b"}, 10);
  store.RecordIndex("b", "b/index.html", Chapters(1, 10));
  EXPECT_EQ(store.RecordCheck("b", "b/index.html", Chapters(1, 12)), 2);
  EXPECT_EQ(store.RecordCheck("b", "b/other.html", {}), 2);
  const ShelfBook book = store.Shelf().at(0);
  EXPECT_EQ(book.newChapters, 2);
  EXPECT_EQ(book.indexAddress, "b/index.html");
  EXPECT_EQ(book.latestChapter, Chapters(12, 12)[0].title);
  EXPECT_EQ(store.Index("b").chapters, Chapters(1, 10));
}

struct CheckCase {
  const char* name;
  std::vector<ChapterRow> seen;   // the index the user was shown
  std::vector<ChapterRow> site;   // the index the check found
  std::int64_t fresh;
};

class Check : public Store, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Check, CountsTheChaptersAfterTheLastOneSeen) {
  LibraryStore store(File());
  store.AddBook({"T", "L", "A", "U", "b"}, 10);
  if (!GetParam().seen.empty()) store.RecordIndex("b", "b/index.html", GetParam().seen);
  EXPECT_EQ(store.RecordCheck("b", "b/index.html", GetParam().site), GetParam().fresh);
  const ShelfBook book = store.Shelf().at(0);
  EXPECT_EQ(book.newChapters, GetParam().fresh);
  if (!GetParam().site.empty()) {
    EXPECT_EQ(book.latestChapter, GetParam().site.back().title);
  }
  // Seeing the index clears the count.
  store.RecordIndex("b", "b/index.html", GetParam().site);
  EXPECT_EQ(store.Shelf().at(0).newChapters, 0);
}

std::vector<ChapterRow> Without(std::vector<ChapterRow> rows, std::size_t index) {
  rows.erase(rows.begin() + static_cast<long>(index));
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    ::testing::Values(CheckCase{"TwoMore", Chapters(1, 10), Chapters(1, 12), 2},
                      CheckCase{"NoneMore", Chapters(1, 10), Chapters(1, 10), 0},
                      CheckCase{"EarlierChapterWithdrawn", Chapters(1, 10), Without(Chapters(1, 13), 4), 3},
                      CheckCase{"LastSeenWithdrawn", Chapters(1, 10), Without(Chapters(1, 12), 9), 2},
                      CheckCase{"NeverSeenTakesThisOneAsSeen", {}, Chapters(1, 40), 0},
                      CheckCase{"EmptyIndexNow", Chapters(1, 3), {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Store, ACheckOfABookNoLongerOnTheShelfIsNotRecorded) {
  LibraryStore store(File());
  EXPECT_EQ(store.RecordCheck("gone", "i", Chapters(1, 3)), -1);
  EXPECT_EQ(store.RecordCheckAnswer("gone", {true, {}, {}, {}, 5}), -1);
  EXPECT_EQ(store.RecordCheckAnswer("gone", {false, "i", Chapters(1, 3), {"\"e\"", ""}, 5}), -1);
  EXPECT_TRUE(store.Shelf().empty());
}

// --- a check's answers and its schedule ----------------------------------------------

// Each answer in turn, with what the book holds after it: a 304 or an index
// with the same news adds to the unchanged checks, a change starts them
// again, an index listing nothing is no answer at all.
TEST_F(Store, ACheckAnswerKeepsTheValidatorsAndCountsTheChecksThatFoundNoChange) {
  LibraryStore store(File());
  store.AddBook({"T", "L", "A", "U", "b"}, 10);
  store.RecordIndex("b", "b/index.html", Chapters(1, 10));
  const PageValidators v1{"\"1\"", "Mon, 14 Dec 2026 10:00:00 GMT"}, v2{"\"2\"", ""};
  struct Step {
    CheckAnswer answer;
    std::int64_t count, unchanged, lastChecked;
    PageValidators kept;
  };
  const std::vector<Step> steps = {
      {{false, "b/index.html", Chapters(1, 12), v1, 100}, 2, 0, 100, v1},
      {{true, {}, {}, {}, 200}, 2, 1, 200, v1},
      {{false, "b/index.html", Chapters(1, 12), v1, 300}, 2, 2, 300, v1},
      {{false, "b/index.html", {}, v2, 400}, 2, 2, 300, v1},
      {{false, "b/index.html", Chapters(1, 13), v2, 500}, 3, 0, 500, v2},
      {{true, {}, {}, {}, 600}, 3, 1, 600, v2},
  };
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(store.RecordCheckAnswer("b", steps[k].answer), steps[k].count) << k;
    const ShelfBook book = store.Shelf().at(0);
    EXPECT_EQ(book.newChapters, steps[k].count) << k;
    EXPECT_EQ(book.unchangedChecks, steps[k].unchanged) << k;
    EXPECT_EQ(book.lastChecked, steps[k].lastChecked) << k;
    EXPECT_EQ(book.indexValidators, steps[k].kept) << k;
  }
  EXPECT_EQ(store.Index("b").chapters, Chapters(1, 10)) << "the index seen stays the one seen";
}

// The validators belong to the index page they were given for: an index
// recorded from another address forgets them, the same address keeps them.
TEST_F(Store, ValidatorsGoWithTheIndexAddressTheyCameFrom) {
  LibraryStore store(File());
  store.AddBook({"T", "L", "A", "U", "b"}, 10);
  store.RecordIndex("b", "b/index.html", Chapters(1, 10));
  store.RecordCheckAnswer("b", {false, "b/index.html", Chapters(1, 11), {"\"1\"", ""}, 100});
  store.RecordIndex("b", "b/index.html", Chapters(1, 11));
  EXPECT_EQ(store.Shelf().at(0).indexValidators.etag, "\"1\"");
  store.RecordCheck("b", "b/moved.html", Chapters(1, 12));
  EXPECT_TRUE(store.Shelf().at(0).indexValidators.Empty());
  store.RecordCheckAnswer("b", {false, "b/moved.html", Chapters(1, 12), {"\"2\"", ""}, 200});
  store.RecordIndex("b", "b/index.html", Chapters(1, 12));
  EXPECT_TRUE(store.Shelf().at(0).indexValidators.Empty());
}

struct DueCase {
  const char* name;
  std::int64_t unchanged, lastChecked, now;
  bool due;
};

class Due : public ::testing::TestWithParam<DueCase> {};

constexpr std::int64_t Day = 24 * 60 * 60 * 1000;

TEST_P(Due, AfterSevenUnchangedChecksABookIsCheckedOnceADay) {
  ShelfBook book;
  book.address = "b";
  book.unchangedChecks = GetParam().unchanged;
  book.lastChecked = GetParam().lastChecked;
  EXPECT_EQ(CheckDue(book, GetParam().now), GetParam().due);
  EXPECT_EQ(BooksToCheck({book}, GetParam().now, false).size(), GetParam().due ? 1u : 0u);
  EXPECT_EQ(BooksToCheck({book}, GetParam().now, true).size(), 1u) << "every book when asked for all";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Due,
    ::testing::Values(DueCase{"NeverChecked", 0, 0, 10 * Day, true},
                      DueCase{"SixUnchangedJustNow", 6, 10 * Day, 10 * Day, true},
                      DueCase{"SevenUnchangedJustNow", 7, 10 * Day, 10 * Day, false},
                      DueCase{"SevenUnchangedAlmostADayAgo", 7, 9 * Day + 1, 10 * Day, false},
                      DueCase{"SevenUnchangedADayAgo", 7, 9 * Day, 10 * Day, true},
                      DueCase{"FortyUnchangedTwoDaysAgo", 40, 8 * Day, 10 * Day, true},
                      DueCase{"CheckedInTheFutureByAClockSetBack", 7, 11 * Day, 10 * Day, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere
