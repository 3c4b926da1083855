#include "library/Migrations.h"

#include <array>
#include <string>

#include "library/ChapterTexts.h"
#include "pages/SuspectChapter.h"

namespace quillmere {
namespace {

// The one table of schema steps. A new step goes at the end with the next
// number and is never changed once released: files out there have had it.
// Text from the site (titles, addresses) is kept as the site's GBK bytes, in
// BLOB columns. Times are milliseconds since 1970.
constexpr std::array<Migration, 8> Steps = {{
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
    // Words of two characters found through the index.
    {4, R"sql(
      -- The index's terms, each once: a two-character word is held by the
      -- texts with a term that starts with it...
      CREATE VIRTUAL TABLE chapter_search_terms USING fts5vocab (chapter_search, row);
      -- ...or that end with it: the last two characters of each indexed
      -- text, by chapter_texts id, compared as the index compares.
      CREATE TABLE chapter_tails (
        id INTEGER PRIMARY KEY,
        tail TEXT NOT NULL COLLATE NOCASE
      );
      CREATE INDEX chapter_tails_by_tail ON chapter_tails (tail);
      -- The chapters found by id taken in their books' order.
      CREATE INDEX chapter_texts_in_order ON chapter_texts (book, position);
      INSERT INTO chapter_tails (id, tail) SELECT rowid, substr(text, -2) FROM chapter_search;
      DROP TRIGGER chapter_texts_removed;
      CREATE TRIGGER chapter_texts_removed AFTER DELETE ON chapter_texts BEGIN
        DELETE FROM chapter_search WHERE rowid = old.id;
        DELETE FROM chapter_tails WHERE id = old.id;
      END;
    )sql"},
    // Chapters that can be trusted: block pages kept marked, texts changed
    // by the site noticed.
    {5, R"sql(
      -- Each text's length (ChapterTextLength) and a hash of its bytes
      -- (ChapterTextHash); suspect 1 for a text that looked like no chapter
      -- (a block page, a few lines) after every try. A trusted text the site
      -- changed since: old_length is the length of the text it replaced, and
      -- changed when that was.
      ALTER TABLE chapter_texts ADD COLUMN text_length INTEGER NOT NULL DEFAULT 0;
      ALTER TABLE chapter_texts ADD COLUMN text_hash INTEGER NOT NULL DEFAULT 0;
      ALTER TABLE chapter_texts ADD COLUMN suspect INTEGER NOT NULL DEFAULT 0;
      ALTER TABLE chapter_texts ADD COLUMN old_length INTEGER;
      ALTER TABLE chapter_texts ADD COLUMN changed INTEGER;
      -- The last chapter of the book's index when its downloaded chapters
      -- were last read again: an index ending elsewhere has been updated.
      ALTER TABLE books ADD COLUMN reread_after BLOB;
      -- The texts kept so far are measured now, and a block page among them
      -- marked (by its words alone: the lengths of the book are not known
      -- before this step has measured them).
      UPDATE chapter_texts SET text_length = quillmere_text_length(text), text_hash = quillmere_text_hash(text),
        suspect = quillmere_block_page(text) WHERE has_text;
      CREATE INDEX chapter_texts_suspect ON chapter_texts (book) WHERE suspect;
      CREATE INDEX chapter_texts_changed ON chapter_texts (book, changed) WHERE changed IS NOT NULL;
    )sql"},
    // The shelf's checks ask only for what changed, and less often for
    // books that do not change.
    {6, R"sql(
      -- The validators the site gave the index page at index_address when a
      -- check last read it: sent back, the site answers 304 if it is the same.
      ALTER TABLE books ADD COLUMN index_etag BLOB NOT NULL DEFAULT x'';
      ALTER TABLE books ADD COLUMN index_last_modified BLOB NOT NULL DEFAULT x'';
      -- Checks in a row that found the index as it was, and when the last
      -- check had the site's answer (0: never).
      ALTER TABLE books ADD COLUMN unchanged_checks INTEGER NOT NULL DEFAULT 0;
      ALTER TABLE books ADD COLUMN last_checked INTEGER NOT NULL DEFAULT 0;
    )sql"},
    // The exact place in the chapter last opened.
    {7, R"sql(
      -- The first character shown at the top of the reading pane, counted in
      -- the chapter's decoded text (not in pixels, so that it outlasts a
      -- change of font); 0 for the chapter's top.
      ALTER TABLE books ADD COLUMN last_place INTEGER NOT NULL DEFAULT 0;
    )sql"},
    // Sites described by a rules file beside the built-in one.
    {8, R"sql(
      -- The site the book is read from: '' for the built-in site (every
      -- book of an earlier library), a rules file's name for the others.
      ALTER TABLE books ADD COLUMN site BLOB NOT NULL DEFAULT x'';
      -- Where each site was when its books were last seen: a site that
      -- has moved has its books' addresses moved with it.
      CREATE TABLE site_bases (
        site BLOB PRIMARY KEY,
        base BLOB NOT NULL
      ) WITHOUT ROWID;
    )sql"},
}};

// What the steps' SQL calls to measure a text.
void DefineFunctions(Database& db) {
  db.DefineFunction("quillmere_text_length", [](std::string_view text) { return ChapterTextLength(text); });
  db.DefineFunction("quillmere_text_hash", [](std::string_view text) { return ChapterTextHash(text); });
  db.DefineFunction("quillmere_block_page", [](std::string_view text) {
    return std::int64_t{JudgeChapterText(text, 0).Suspect()};
  });
}

int UserVersion(Database& db) {
  Statement read(db, "PRAGMA user_version");
  read.Step();
  return static_cast<int>(read.Integer(0));
}

}  // namespace

std::span<const Migration> Migrations() { return Steps; }

int NewestSchemaVersion() { return Steps.back().version; }

void MigrateTo(Database& db, int version) {
  DefineFunctions(db);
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
