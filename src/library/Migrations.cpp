#include "library/Migrations.h"

#include <array>
#include <string>

namespace quillmere {
namespace {

// The one table of schema steps. A new step goes at the end with the next
// number and is never changed once released: files out there have had it.
// Text from the site (titles, addresses) is kept as the site's GBK bytes, in
// BLOB columns. Times are milliseconds since 1970.
constexpr std::array<Migration, 4> Steps = {{
    {1, R"sql(
      -- The books on the shelf: every book opened in the reading window,
      -- with what the catalogue list showed of it.
      CREATE TABLE books (
        id INTEGER PRIMARY KEY,
        address BLOB NOT NULL UNIQUE,           -- the book page: the key the program uses
        title BLOB NOT NULL DEFAULT x'',
        latest_chapter BLOB NOT NULL DEFAULT x'',  -- as the list showed it, or the last check found
        author BLOB NOT NULL DEFAULT x'',
        update_time BLOB NOT NULL DEFAULT x'',
        index_address BLOB NOT NULL DEFAULT x'',
        added INTEGER NOT NULL,
        last_opened INTEGER NOT NULL,
        last_chapter_address BLOB NOT NULL DEFAULT x'',  -- the chapter last opened
        last_chapter_title BLOB NOT NULL DEFAULT x'',
        opened_count INTEGER NOT NULL DEFAULT 0,  -- rows of opened for this book
        new_chapters INTEGER NOT NULL DEFAULT 0  -- found by the last check after the index last seen
      );
      CREATE INDEX books_by_last_opened ON books (last_opened);
      -- Each book's chapter index as the user last saw it.
      CREATE TABLE chapters (
        book INTEGER NOT NULL REFERENCES books (id) ON DELETE CASCADE,
        position INTEGER NOT NULL,  -- from 0, in index order
        title BLOB NOT NULL,
        address BLOB NOT NULL,
        PRIMARY KEY (book, position)
      ) WITHOUT ROWID;
      -- The chapters opened, by address, and when last.
      CREATE TABLE opened (
        book INTEGER NOT NULL REFERENCES books (id) ON DELETE CASCADE,
        address BLOB NOT NULL,
        opened_at INTEGER NOT NULL,
        PRIMARY KEY (book, address)
      ) WITHOUT ROWID;
    )sql"},
    // Whole books downloaded for reading offline, and their words found.
    {2, R"sql(
      -- The chapters downloaded: the text as the site sent it, or none when
      -- the site served the chapter's page without one (has_text 0). The
      -- title and position are the index's when the chapter was fetched.
      CREATE TABLE chapter_texts (
        id INTEGER PRIMARY KEY,
        book INTEGER NOT NULL REFERENCES books (id) ON DELETE CASCADE,
        address BLOB NOT NULL,
        position INTEGER NOT NULL,
        title BLOB NOT NULL,
        has_text INTEGER NOT NULL,
        text BLOB NOT NULL,
        fetched INTEGER NOT NULL,
        UNIQUE (book, address)
      );
      -- The texts decoded to UTF-8, by chapter_texts id, for full-text search.
      CREATE VIRTUAL TABLE chapter_search USING fts5 (text, tokenize = 'trigram');
      CREATE TRIGGER chapter_texts_removed AFTER DELETE ON chapter_texts BEGIN
        DELETE FROM chapter_search WHERE rowid = old.id;
      END;
    )sql"},
    // Books taken off the shelf with their downloaded chapters kept.
    {3, R"sql(
      -- 0: taken off the shelf, its downloaded chapters (and the index that
      -- orders them) kept for reading and searching; opening the book in
      -- the reading window puts it back.
      ALTER TABLE books ADD COLUMN on_shelf INTEGER NOT NULL DEFAULT 1;
    )sql"},
    // The exact place in the chapter last opened.
    {4, R"sql(
      -- The first character shown at the top of the reading pane, counted in
      -- the chapter's decoded text (not in pixels, so that it outlasts a
      -- change of font); 0 for the chapter's top.
      ALTER TABLE books ADD COLUMN last_place INTEGER NOT NULL DEFAULT 0;
    )sql"},
}};

int UserVersion(Database& db) {
  Statement read(db, "PRAGMA user_version");
  read.Step();
  return static_cast<int>(read.Integer(0));
}

}  // namespace

std::span<const Migration> Migrations() { return Steps; }

int NewestSchemaVersion() { return Steps.back().version; }

void MigrateTo(Database& db, int version) {
  for (const Migration& step : Steps) {
    if (step.version > version) return;
    // Read again inside the write lock: another program may have taken the
    // step since.
    Transaction transaction(db);
    const int current = UserVersion(db);
    if (current > NewestSchemaVersion())
      throw LibraryError("书库来自更新版本的程序（版本 " + std::to_string(current) + "），这个版本无法使用", 0);
    if (current >= step.version) continue;
    db.Execute(step.sql);
    db.Execute(("PRAGMA user_version=" + std::to_string(step.version)).c_str());
    transaction.Commit();
  }
}

void Migrate(Database& db) {
  // The usual case, a file already at the newest version, takes no write lock.
  const int current = UserVersion(db);
  if (current == NewestSchemaVersion()) return;
  if (current > NewestSchemaVersion())
    throw LibraryError("书库来自更新版本的程序（版本 " + std::to_string(current) + "），这个版本无法使用", 0);
  MigrateTo(db, NewestSchemaVersion());
}

}  // namespace quillmere
