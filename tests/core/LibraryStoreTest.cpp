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
  EXPECT_TRUE(store.Shelf().empty());
}

}  // namespace
}  // namespace quillmere
