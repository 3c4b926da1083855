#include "library/LibraryStore.h"

#include <chrono>
#include <unordered_map>

#include "library/ChapterTexts.h"
#include "library/Migrations.h"

namespace quillmere {
namespace {

// Adds an opened chapter unless it is there; true when it was added.
bool AddOpened(Database& db, std::int64_t book, const std::string& address, std::int64_t when) {
  Statement add(db, "INSERT OR IGNORE INTO opened (book, address, opened_at) VALUES (?, ?, ?)");
  add.Bind(1, book).Bind(2, address).Bind(3, when).Run();
  return db.Changes() > 0;
}

// The SET clause that keeps the index page's validators only while the
// index address stays the one (the parameter) they were given for.
std::string ValidatorsKeptFor(const char* indexAddress) {
  const std::string same = std::string("index_address = ") + indexAddress;
  return "index_etag = CASE WHEN " + same + " THEN index_etag ELSE x'' END, index_last_modified = CASE WHEN " + same +
         " THEN index_last_modified ELSE x'' END, ";
}

}  // namespace

std::int64_t LibraryNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LibraryStore::LibraryStore(const std::filesystem::path& file) : db_(file) { Migrate(db_); }

std::int64_t LibraryStore::BookId(const std::string& book, std::int64_t now) {
  Statement upsert(db_,
                   "INSERT INTO books (address, added, last_opened) VALUES (?1, ?2, ?2) "
                   "ON CONFLICT (address) DO UPDATE SET address = excluded.address RETURNING id");
  upsert.Bind(1, book).Bind(2, now);
  upsert.Step();
  const std::int64_t id = upsert.Integer(0);
  upsert.Run();
  return id;
}

void LibraryStore::AddBook(const CatalogueRow& book, std::int64_t now, const std::string& site) {
  Transaction transaction(db_);
  const std::int64_t id = BookId(book.bookAddress, now);
  Statement update(db_,
                   "UPDATE books SET title = ?2, latest_chapter = ?3, author = ?4, update_time = ?5, last_opened = ?6, "
                   "on_shelf = 1, site = ?7 WHERE id = ?1");
  update.Bind(1, id).Bind(2, book.title).Bind(3, book.latestChapter).Bind(4, book.author).Bind(5, book.updateTime);
  update.Bind(6, now).Bind(7, site).Run();
  transaction.Commit();
}

// Every address of the site's books that starts with where the site was
// starts with where it is now: the book, its index, its chapters, those
// opened and those kept. A book's address is its key, so a moved book that
// the library also holds under its new address (opened there before the
// move was seen) keeps the one it has and the old one stays as it was.
void LibraryStore::MoveSite(const std::string& site, const std::string& base) {
  Transaction transaction(db_);
  Statement known(db_, "SELECT base FROM site_bases WHERE site = ?1");
  known.Bind(1, site);
  const std::string was = known.Step() ? known.Bytes(0) : std::string();
  known.Run();
  if (!was.empty() && was != base) {
    static constexpr const char* Moves[] = {
        "UPDATE OR IGNORE books SET address = CAST(?2 || substr(address, ?3) AS BLOB) WHERE site = ?1 AND substr(address, 1, ?4) = ?5",
        "UPDATE books SET index_address = CAST(?2 || substr(index_address, ?3) AS BLOB) "
        "WHERE site = ?1 AND substr(index_address, 1, ?4) = ?5",
        "UPDATE books SET last_chapter_address = CAST(?2 || substr(last_chapter_address, ?3) AS BLOB) "
        "WHERE site = ?1 AND substr(last_chapter_address, 1, ?4) = ?5",
        "UPDATE OR IGNORE chapters SET address = CAST(?2 || substr(address, ?3) AS BLOB) "
        "WHERE book IN (SELECT id FROM books WHERE site = ?1) AND substr(address, 1, ?4) = ?5",
        "UPDATE OR IGNORE opened SET address = CAST(?2 || substr(address, ?3) AS BLOB) "
        "WHERE book IN (SELECT id FROM books WHERE site = ?1) AND substr(address, 1, ?4) = ?5",
        "UPDATE OR IGNORE chapter_texts SET address = CAST(?2 || substr(address, ?3) AS BLOB) "
        "WHERE book IN (SELECT id FROM books WHERE site = ?1) AND substr(address, 1, ?4) = ?5",
    };
    // Only a whole host moves: "http://a.example" is no prefix of an
    // address on "http://a.example.org". The addresses stay BLOBs, as the
    // site's bytes are kept, which the concatenation would make text.
    const std::string from = was + "/";
    for (const char* sql : Moves) {
      Statement move(db_, sql);
      move.Bind(1, site).Bind(2, base + "/").Bind(3, static_cast<std::int64_t>(from.size() + 1));
      move.Bind(4, static_cast<std::int64_t>(from.size())).Bind(5, from).Run();
    }
  }
  Statement record(db_, "INSERT INTO site_bases (site, base) VALUES (?1, ?2) ON CONFLICT (site) DO UPDATE SET base = ?2");
  record.Bind(1, site).Bind(2, base).Run();
  transaction.Commit();
}

bool LibraryStore::RecordIndex(const std::string& book, const std::string& indexAddress,
                               const std::vector<ChapterRow>& chapters) {
  Transaction transaction(db_);
  const std::int64_t id = BookId(book, LibraryNow());
  const std::vector<ChapterRow> before = IndexOf(id);
  // An index page that lists nothing (a maintenance page, an emptied table)
  // says nothing of the chapters kept: it never replaces them.
  if (chapters.empty() && !before.empty()) return false;
  Statement update(db_,
                   ("UPDATE books SET index_address = ?2, new_chapters = 0, " + ValidatorsKeptFor("?2") +
                    "latest_chapter = CASE WHEN ?3 THEN ?4 ELSE latest_chapter END WHERE id = ?1").c_str());
  update.Bind(1, id).Bind(2, indexAddress).Bind(3, std::int64_t{!chapters.empty()});
  update.Bind(4, chapters.empty() ? std::string() : chapters.back().title).Run();
  Statement(db_, "DELETE FROM chapters WHERE book = ?").Bind(1, id).Run();
  Statement insert(db_, "INSERT INTO chapters (book, position, title, address) VALUES (?, ?, ?, ?)");
  std::unordered_map<std::string, std::int64_t> positions;
  for (std::size_t position = 0; position < chapters.size(); ++position) {
    insert.Reset();
    insert.Bind(1, id).Bind(2, static_cast<std::int64_t>(position));
    insert.Bind(3, chapters[position].title).Bind(4, chapters[position].address).Run();
    positions.emplace(chapters[position].address, static_cast<std::int64_t>(position));
  }
  // The kept chapters the new index no longer lists follow it in the order
  // they had: their texts' positions are renumbered to say so.
  std::int64_t next = static_cast<std::int64_t>(chapters.size());
  for (const ChapterRow& chapter : before) positions.emplace(chapter.address, next++);
  Statement renumber(db_, "UPDATE chapter_texts SET position = ?3 WHERE book = ?1 AND address = ?2");
  for (const auto& [address, position] : positions) {
    renumber.Reset();
    renumber.Bind(1, id).Bind(2, address).Bind(3, position).Run();
  }
  transaction.Commit();
  return true;
}

void LibraryStore::RecordOpened(const std::string& book, const ChapterRow& chapter, std::int64_t now) {
  Transaction transaction(db_);
  const std::int64_t id = BookId(book, now);
  const bool added = AddOpened(db_, id, chapter.address, now);
  if (!added) Statement(db_, "UPDATE opened SET opened_at = ?3 WHERE book = ?1 AND address = ?2")
      .Bind(1, id).Bind(2, chapter.address).Bind(3, now).Run();
  Statement update(db_,
                   "UPDATE books SET last_opened = ?2, last_chapter_address = ?3, last_chapter_title = ?4, "
                   "opened_count = opened_count + ?5, "
                   "last_place = CASE WHEN last_chapter_address = ?3 THEN last_place ELSE 0 END WHERE id = ?1");
  update.Bind(1, id).Bind(2, now).Bind(3, chapter.address).Bind(4, chapter.title);
  update.Bind(5, std::int64_t{added}).Run();
  transaction.Commit();
}

void LibraryStore::RecordPlace(const std::string& book, const std::string& chapterAddress, std::int64_t place) {
  Statement(db_, "UPDATE books SET last_place = ?3 WHERE address = ?1 AND last_chapter_address = ?2")
      .Bind(1, book).Bind(2, chapterAddress).Bind(3, place).Run();
}

BookHistory LibraryStore::History(const std::string& book) {
  BookHistory history;
  Statement last(db_, "SELECT last_chapter_address, last_place FROM books WHERE address = ?");
  if (last.Bind(1, book).Step()) {
    history.lastChapter = last.Bytes(0);
    history.lastPlace = last.Integer(1);
  }
  Statement opened(db_, "SELECT o.address FROM opened o JOIN books b ON o.book = b.id WHERE b.address = ?");
  opened.Bind(1, book);
  while (opened.Step()) history.opened.insert(opened.Bytes(0));
  history.downloaded = DownloadedChapters(db_, book);
  history.suspect = SuspectChapters(db_, book);
  history.medianLength = MedianLength(TrustedLengths(db_, book));
  return history;
}

StoredIndex LibraryStore::Index(const std::string& book) {
  StoredIndex index;
  Statement address(db_, "SELECT id, index_address FROM books WHERE address = ?");
  if (!address.Bind(1, book).Step()) return index;
  index.indexAddress = address.Bytes(1);
  index.chapters = IndexOf(address.Integer(0));
  return index;
}

std::vector<ChapterRow> LibraryStore::IndexOf(std::int64_t book) {
  std::vector<ChapterRow> chapters;
  std::unordered_set<std::string> listed;
  Statement seen(db_, "SELECT address, title FROM chapters WHERE book = ? ORDER BY position");
  seen.Bind(1, book);
  while (seen.Step()) {
    chapters.push_back({seen.Bytes(0), seen.Bytes(1)});
    listed.insert(chapters.back().address);
  }
  Statement kept(db_, "SELECT address, title FROM chapter_texts WHERE book = ? AND has_text ORDER BY position, id");
  kept.Bind(1, book);
  while (kept.Step())
    if (std::string chapter = kept.Bytes(0); !listed.contains(chapter)) chapters.push_back({std::move(chapter), kept.Bytes(1)});
  return chapters;
}

std::vector<ShelfBook> LibraryStore::Shelf() { return Books("on_shelf"); }

std::optional<ShelfBook> LibraryStore::Book(const std::string& book) {
  std::vector<ShelfBook> found = Books("address = ?1", &book);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

std::vector<ShelfBook> LibraryStore::Books(const std::string& where, const std::string* address) {
  std::vector<ShelfBook> shelf;
  // Only a book with chapters downloaded has its index counted: a long
  // shelf of long books read online costs one index probe a book.
  const std::string sql =
      "SELECT address, title, latest_chapter, author, update_time, index_address, last_chapter_address, "
      "last_chapter_title, opened_count, new_chapters, last_opened, "
      "(SELECT count(*) FROM chapter_texts t WHERE t.book = books.id AND t.has_text), "
      "CASE WHEN EXISTS (SELECT 1 FROM chapter_texts t WHERE t.book = books.id) "
      "THEN new_chapters + (SELECT count(*) FROM chapters c WHERE c.book = books.id) ELSE 0 END, "
      "(SELECT count(*) FROM chapter_texts t WHERE t.book = books.id AND t.suspect), "
      "(SELECT count(*) FROM chapter_texts t WHERE t.book = books.id AND t.changed > books.last_opened), "
      "unchanged_checks, last_checked, index_etag, index_last_modified, site "
      "FROM books WHERE " + where + " ORDER BY last_opened DESC, id DESC";
  Statement books(db_, sql.c_str());
  if (address) books.Bind(1, *address);
  // The members in the order the query names their columns: the texts, then
  // the numbers.
  static constexpr std::string ShelfBook::*Texts[] = {
      &ShelfBook::address,    &ShelfBook::title,        &ShelfBook::latestChapter,      &ShelfBook::author,
      &ShelfBook::updateTime, &ShelfBook::indexAddress, &ShelfBook::lastChapterAddress, &ShelfBook::lastChapterTitle};
  static constexpr std::int64_t ShelfBook::*Numbers[] = {
      &ShelfBook::openedChapters, &ShelfBook::newChapters, &ShelfBook::lastOpened, &ShelfBook::downloadedChapters,
      &ShelfBook::knownChapters, &ShelfBook::suspectChapters, &ShelfBook::changedChapters,
      &ShelfBook::unchangedChecks, &ShelfBook::lastChecked};
  while (books.Step()) {
    ShelfBook& book = shelf.emplace_back();
    int column = 0;
    for (const auto text : Texts) book.*text = books.Bytes(column++);
    for (const auto number : Numbers) book.*number = books.Integer(column++);
    book.indexValidators.etag = books.Bytes(column++);
    book.indexValidators.lastModified = books.Bytes(column++);
    book.site = books.Bytes(column++);
  }
  return shelf;
}

std::int64_t LibraryStore::RecordCheck(const std::string& book, const std::string& indexAddress,
                                       const std::vector<ChapterRow>& chapters) {
  Transaction transaction(db_);
  Statement find(db_, "SELECT id FROM books WHERE address = ? AND on_shelf");
  if (!find.Bind(1, book).Step()) return -1;
  const std::int64_t id = find.Integer(0);
  std::vector<std::string> seen;
  Statement read(db_, "SELECT address FROM chapters WHERE book = ? ORDER BY position");
  read.Bind(1, id);
  while (read.Step()) seen.push_back(read.Bytes(0));
  if (seen.empty()) {
    transaction.Commit();
    RecordIndex(book, indexAddress, chapters);
    return 0;
  }
  if (chapters.empty()) {
    // An index that lists nothing tells nothing new: the last count stands.
    Statement count(db_, "SELECT new_chapters FROM books WHERE id = ?");
    count.Bind(1, id).Step();
    return count.Integer(0);
  }
  std::int64_t fresh = 0;
  std::size_t last = chapters.size();
  for (std::size_t k = chapters.size(); k-- > 0;) {
    if (chapters[k].address == seen.back()) {
      last = k;
      break;
    }
  }
  if (last < chapters.size()) {
    fresh = static_cast<std::int64_t>(chapters.size() - 1 - last);
  } else {
    // The chapter last seen is gone from the index (the site renumbered
    // it): every chapter the user has not seen counts.
    const std::unordered_set<std::string> known(seen.begin(), seen.end());
    for (const ChapterRow& chapter : chapters) fresh += known.contains(chapter.address) ? 0 : 1;
  }
  Statement update(db_,
                   ("UPDATE books SET new_chapters = ?2, index_address = ?3, " + ValidatorsKeptFor("?3") +
                    "latest_chapter = CASE WHEN ?4 THEN ?5 ELSE latest_chapter END WHERE id = ?1").c_str());
  update.Bind(1, id).Bind(2, fresh).Bind(3, indexAddress).Bind(4, std::int64_t{!chapters.empty()});
  update.Bind(5, chapters.empty() ? std::string() : chapters.back().title).Run();
  transaction.Commit();
  return fresh;
}

std::int64_t LibraryStore::RecordCheckAnswer(const std::string& book, const CheckAnswer& answer) {
  std::int64_t countBefore = 0;
  std::string latestBefore;
  bool indexBefore = false;
  {
    Transaction transaction(db_);
    Statement find(db_,
                   "SELECT id, new_chapters, latest_chapter, EXISTS (SELECT 1 FROM chapters c WHERE c.book = books.id) "
                   "FROM books WHERE address = ? AND on_shelf");
    if (!find.Bind(1, book).Step()) return -1;
    countBefore = find.Integer(1);
    latestBefore = find.Bytes(2);
    indexBefore = find.Integer(3) != 0;
    if (answer.unchanged) {
      Statement(db_, "UPDATE books SET unchanged_checks = unchanged_checks + 1, last_checked = ?2 WHERE id = ?1")
          .Bind(1, find.Integer(0))
          .Bind(2, answer.at)
          .Run();
    }
    transaction.Commit();
  }
  if (answer.unchanged) return countBefore;
  const std::int64_t count = RecordCheck(book, answer.indexAddress, answer.chapters);
  if (count < 0 || answer.chapters.empty()) return count;
  const bool same = indexBefore && count == countBefore && latestBefore == answer.chapters.back().title;
  Transaction transaction(db_);
  Statement(db_,
            "UPDATE books SET unchanged_checks = CASE WHEN ?2 THEN unchanged_checks + 1 ELSE 0 END, last_checked = ?3, "
            "index_etag = ?4, index_last_modified = ?5 WHERE address = ?1")
      .Bind(1, book)
      .Bind(2, std::int64_t{same})
      .Bind(3, answer.at)
      .Bind(4, answer.validators.etag)
      .Bind(5, answer.validators.lastModified)
      .Run();
  transaction.Commit();
  return count;
}

void LibraryStore::RemoveBook(const std::string& book) {
  Transaction transaction(db_);
  Statement(db_, "DELETE FROM books WHERE address = ?").Bind(1, book).Run();
  transaction.Commit();
}

void LibraryStore::TakeOffShelf(const std::string& book) {
  Transaction transaction(db_);
  std::int64_t id = 0;
  bool downloaded = false;
  {
    Statement find(db_,
                   "SELECT id, EXISTS (SELECT 1 FROM chapter_texts t WHERE t.book = books.id AND t.has_text) "
                   "FROM books WHERE address = ?");
    if (!find.Bind(1, book).Step()) return;
    id = find.Integer(0);
    downloaded = find.Integer(1) != 0;
  }
  if (!downloaded) {
    Statement(db_, "DELETE FROM books WHERE id = ?").Bind(1, id).Run();
  } else {
    Statement(db_, "DELETE FROM opened WHERE book = ?").Bind(1, id).Run();
    Statement(db_,
              "UPDATE books SET on_shelf = 0, last_chapter_address = x'', last_chapter_title = x'', opened_count = 0 "
              "WHERE id = ?")
        .Bind(1, id)
        .Run();
  }
  transaction.Commit();
}

void LibraryStore::Import(const std::vector<HistoryBook>& books, std::int64_t now) {
  Transaction transaction(db_);
  for (std::size_t k = 0; k < books.size(); ++k) {
    // In the file's order, each a millisecond after the one before.
    const std::int64_t when = now - static_cast<std::int64_t>(books.size() - k);
    Statement exists(db_, "SELECT 1 FROM books WHERE address = ?");
    const bool known = exists.Bind(1, books[k].address).Step();
    const std::int64_t id = BookId(books[k].address, when);
    std::int64_t added = 0;
    for (const std::string& chapter : books[k].chapters) added += AddOpened(db_, id, chapter, when) ? 1 : 0;
    Statement update(db_,
                     "UPDATE books SET opened_count = opened_count + ?2, "
                     "last_chapter_address = CASE WHEN ?3 THEN last_chapter_address ELSE ?4 END WHERE id = ?1");
    update.Bind(1, id).Bind(2, added).Bind(3, std::int64_t{known}).Bind(4, books[k].chapters.back()).Run();
  }
  transaction.Commit();
}

}  // namespace quillmere
