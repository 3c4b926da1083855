/*
 * Keeps each chapter as a row of chapter_texts and, derived from its decoded text, an entry in
 * chapter_search and the text's last characters in chapter_tails. The three are tied by the
 * chapter row's id, and StoreChapterText rewrites them in one transaction so that they agree at
 * each commit. The functions that load and list chapters read the stored rows, and the two that
 * plan fetching compare those rows with an index handed in by the caller. A search joins the
 * decoded texts back to chapters and books, then cuts a snippet for each hit.
 */
#include "library/ChapterTexts.h"

#include <algorithm>
#include <iterator>

#include "library/TwoCharacterWords.h"
#include "pages/SuspectChapter.h"
#include "text/GbkText.h"
#include "text/HtmlEntities.h"

namespace quillmere {
namespace {

// Characters of a snippet before and after the word found.
constexpr int SnippetBefore = 20;
// Counted from the word's first character, so these 40 include the word itself.
constexpr int SnippetAfter = 40;

std::int64_t BookIdOf(Database& db, const std::string& book) {
  Statement find(db, "SELECT id FROM books WHERE address = ?");
  find.Bind(1, book);
  // StoreChapterText calls this inside its transaction, which the throw leaves uncommitted and so
  // rolls back.
  if (!find.Step()) throw LibraryError("这本书已不在书架上", 0);
  return find.Integer(0);
}

// The text as the index holds it: what a reader sees.
std::string SearchableText(std::string_view gbk) { return DecodeHtmlEntities(GbkToUtf8(gbk)); }

// UTF-8 bytes after a character's first have the form 10xxxxxx: in E4 B8 AD, B8 and AD match and
// E4 does not.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CodePoints(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return !IsContinuationByte(c); }));
}

// Steps count characters back (negative) or forward from at, within text.
std::size_t StepCharacters(std::string_view text, std::size_t at, int count) {
  // Each round moves one byte, then on over continuation bytes, so at lands on a character's
  // start. In a text of one ASCII letter and one three-byte character, a step of -1 from 4 passes
  // 3 and 2 and stops at 1. At either end of the text the count left over is dropped.
  for (; count < 0 && at > 0; ++count)
    do --at;
    while (at > 0 && IsContinuationByte(text[at]));
  for (; count > 0 && at < text.size(); --count)
    do ++at;
    while (at < text.size() && IsContinuationByte(text[at]));
  return at;
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view words) {
  std::vector<std::string> result;
  std::string word;
  const auto flush = [&] {
    if (!word.empty()) result.push_back(std::move(word));
    // A moved-from string has no promised content, so it is cleared before the next word. Since
    // empty words are not pushed, a run of blanks yields none.
    word.clear();
  };
  for (std::size_t at = 0; at < words.size();) {
    // The ideographic space, U+3000, as UTF-8. E3 can only start a character, so this never
    // matches from the middle of one.
    if (words.substr(at).starts_with("\xE3\x80\x80")) {
      flush();
      at += 3;
    } else if (words[at] == ' ' || words[at] == '\t' || words[at] == '\r' || words[at] == '\n') {
      flush();
      ++at;
    } else {
      word += words[at++];
    }
  }
  flush();
  return result;
}

namespace {

// The text around the first word found, on one line.
std::string Snippet(std::string_view text, const std::vector<std::string>& words) {
  std::size_t found = std::string_view::npos;
  // npos is the largest value, so a word that is absent never wins the minimum.
  for (const std::string& word : words) found = std::min(found, text.find(word));
  // This find is exact, while a chapter may have matched in another letter case; the snippet is
  // then the text's beginning.
  if (found == std::string_view::npos) found = 0;
  const std::size_t from = StepCharacters(text, found, -SnippetBefore);
  const std::size_t to = StepCharacters(text, found, SnippetAfter);
  std::string snippet = from > 0 ? "…" : "";
  for (char c : text.substr(from, to - from)) {
    // With the CR dropped, a CR LF pair becomes one space, not two.
    if (c == '\n') snippet += ' ';
    else if (c != '\r') snippet += c;
  }
  if (to < text.size()) snippet += "…";
  return snippet;
}

}  // namespace

std::int64_t ChapterTextHash(std::string_view text) {
  // FNV-1a: no key to keep, and a change of any byte changes it.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    // Without the cast a byte above 7F could be sign-extended and flip the high bits too, giving
    // other hashes than those already stored.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // SQLite integers are signed, so the hash may be negative; it is only compared for equality.
  return static_cast<std::int64_t>(hash);
}

ChapterKept StoreChapterText(Database& db, const std::string& book, const ChapterRow& chapter, std::int64_t position,
                             std::optional<std::string_view> text, std::int64_t now, bool suspect) {
  // Takes the write lock before the old row is read, so no other writer can change that row
  // between the decision and the update.
  Transaction transaction(db);
  const std::int64_t bookId = BookIdOf(db, book);
  const std::int64_t hash = text ? ChapterTextHash(*text) : 0;
  ChapterKept kept = ChapterKept::Added;
  {
    Statement before(db, "SELECT has_text, suspect, text_hash FROM chapter_texts WHERE book = ? AND address = ?");
    before.Bind(1, bookId).Bind(2, chapter.address);
    // A row marked as served without a text counts as no row: the chapter stays Added.
    if (before.Step() && before.Integer(0) != 0) {
      const bool trusted = before.Integer(1) == 0;
      // Over a trusted text, a suspect one is refused. Over a suspect text, another text, suspect
      // or not, is taken as Added, so no change is noted for it.
      if (!text || (trusted && suspect)) kept = ChapterKept::Refused;
      else if (trusted) kept = before.Integer(2) == hash ? ChapterKept::Unchanged : ChapterKept::Changed;
    }
  }
  // The stored text stays, so its fetch time and search entries stay too; only the place and title
  // follow the new index.
  if (kept == ChapterKept::Refused || kept == ChapterKept::Unchanged) {
    Statement place(db, "UPDATE chapter_texts SET position = ?3, title = ?4 WHERE book = ?1 AND address = ?2");
    place.Bind(1, bookId).Bind(2, chapter.address).Bind(3, position).Bind(4, chapter.title).Run();
    transaction.Commit();
    return kept;
  }
  // The upsert keeps an existing row's id, which the search tables depend on. In the update,
  // chapter_texts.text_length is still the old length, so old_length receives it before it is
  // replaced. ?11 is true only for Changed; otherwise the earlier old_length and changed are left
  // alone.
  Statement keep(db,
                 "INSERT INTO chapter_texts (book, address, position, title, has_text, text, fetched, text_length, "
                 "text_hash, suspect) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
                 "ON CONFLICT (book, address) DO UPDATE SET position = excluded.position, title = excluded.title, "
                 "has_text = excluded.has_text, text = excluded.text, fetched = excluded.fetched, "
                 "text_length = excluded.text_length, text_hash = excluded.text_hash, suspect = excluded.suspect, "
                 "old_length = CASE WHEN ?11 THEN chapter_texts.text_length ELSE chapter_texts.old_length END, "
                 "changed = CASE WHEN ?11 THEN ?7 ELSE chapter_texts.changed END "
                 "RETURNING id");
  keep.Bind(1, bookId).Bind(2, chapter.address).Bind(3, position).Bind(4, chapter.title);
  // A missing text is bound as an empty BLOB, so has_text alone tells it from a text that is
  // empty.
  keep.Bind(5, std::int64_t{text.has_value()}).Bind(6, text.value_or(std::string_view())).Bind(7, now);
  keep.Bind(8, text ? ChapterTextLength(*text) : 0).Bind(9, hash).Bind(10, std::int64_t{text && suspect});
  keep.Bind(11, std::int64_t{kept == ChapterKept::Changed});
  keep.Step();
  const std::int64_t id = keep.Integer(0);
  // The statement still stands on its RETURNING row, and SQLite refuses to commit while a write
  // statement is unfinished.
  keep.Reset();
  // The id outlives a replaced text, so the old entries must go before new ones are inserted under
  // it.
  Statement forget(db, "DELETE FROM chapter_search WHERE rowid = ?");
  forget.Bind(1, id).Run();
  Statement forgetTail(db, "DELETE FROM chapter_tails WHERE id = ?");
  forgetTail.Bind(1, id).Run();
  if (text) {
    const std::string searchable = SearchableText(*text);
    // Bind passes strings as BLOBs; the cast makes this one text for the index.
    Statement index(db, "INSERT INTO chapter_search (rowid, text) VALUES (?, CAST(? AS TEXT))");
    index.Bind(1, id).Bind(2, searchable).Run();
    Statement tail(db, "INSERT INTO chapter_tails (id, tail) VALUES (?, CAST(? AS TEXT))");
    // A two-character word at the very end has no third character to form a trigram, hence the
    // separate tail. A shorter text is kept whole.
    tail.Bind(1, id).Bind(2, searchable.substr(StepCharacters(searchable, searchable.size(), -2))).Run();
  }
  transaction.Commit();
  return kept;
}

std::optional<std::string> LoadChapterText(Database& db, const std::string& book, const std::string& chapterAddress) {
  Statement load(db,
                 "SELECT t.text FROM chapter_texts t JOIN books b ON b.id = t.book "
                 "WHERE b.address = ? AND t.address = ? AND t.has_text");
  load.Bind(1, book).Bind(2, chapterAddress);
  if (!load.Step()) return std::nullopt;
  return load.Bytes(0);
}

namespace {

// The addresses of the book's chapters kept with a text that meets also.
std::unordered_set<std::string> KeptChapters(Database& db, const std::string& book, const char* also) {
  // also is pasted into the SQL as it stands, so it must be a fixed condition with its leading
  // space, not outside data.
  const std::string sql =
      std::string("SELECT t.address FROM chapter_texts t JOIN books b ON b.id = t.book "
                  "WHERE b.address = ? AND t.has_text") + also;
  Statement list(db, sql.c_str());
  list.Bind(1, book);
  std::unordered_set<std::string> addresses;
  while (list.Step()) addresses.insert(list.Bytes(0));
  return addresses;
}

}  // namespace

std::unordered_set<std::string> DownloadedChapters(Database& db, const std::string& book) {
  return KeptChapters(db, book, "");
}

std::unordered_set<std::string> SuspectChapters(Database& db, const std::string& book) {
  return KeptChapters(db, book, " AND t.suspect");
}

std::vector<std::int64_t> TrustedLengths(Database& db, const std::string& book) {
  // Sorted here because MedianLength takes the middle element without sorting.
  Statement list(db,
                 "SELECT t.text_length FROM chapter_texts t JOIN books b ON b.id = t.book "
                 "WHERE b.address = ? AND t.has_text AND NOT t.suspect ORDER BY t.text_length");
  list.Bind(1, book);
  std::vector<std::int64_t> lengths;
  while (list.Step()) lengths.push_back(list.Integer(0));
  return lengths;
}

bool AnyChapterDownloaded(Database& db) {
  Statement any(db, "SELECT EXISTS (SELECT 1 FROM chapter_texts WHERE has_text)");
  // EXISTS gives one row whatever the table holds, so the result of Step needs no test.
  any.Step();
  return any.Integer(0) != 0;
}

std::vector<ChapterRow> ChaptersToDownload(Database& db, const std::string& book, const std::vector<ChapterRow>& index) {
  std::unordered_set<std::string> kept = DownloadedChapters(db, book);
  for (const std::string& suspect : SuspectChapters(db, book)) kept.erase(suspect);
  std::vector<ChapterRow> missing;
  for (const ChapterRow& chapter : index)
    if (!kept.contains(chapter.address)) missing.push_back(chapter);
  return missing;
}

std::vector<ChapterRow> ChaptersToReread(Database& db, const std::string& book, const std::vector<ChapterRow>& index,
                                         int count) {
  if (index.empty() || count <= 0) return {};
  Transaction transaction(db);
  // Bytes returns an empty string for NULL, so a separate column tells a first look from a
  // recorded address.
  Statement find(db, "SELECT id, reread_after IS NOT NULL, reread_after FROM books WHERE address = ? AND on_shelf");
  if (!find.Bind(1, book).Step()) return {};
  const std::int64_t id = find.Integer(0);
  const bool looked = find.Integer(1) != 0;
  const std::string& end = index.back().address;
  // Leaving before the commit rolls back a transaction that has written nothing.
  if (looked && find.Bytes(2) == end) return {};
  const std::unordered_set<std::string> kept = DownloadedChapters(db, book);
  std::vector<std::size_t> keptAt;
  for (std::size_t at = 0; at < index.size(); ++at)
    if (kept.contains(index[at].address)) keptAt.push_back(at);
  // Past the test above, looked means that the end differs. On a first look with 10 chapters
  // listed and the last kept at 6, 7 < 10 counts as changed; with none kept it does not.
  const bool changed = looked || (!keptAt.empty() && keptAt.back() + 1 < index.size());
  Statement(db, "UPDATE books SET reread_after = ?2 WHERE id = ?1").Bind(1, id).Bind(2, end).Run();
  // The new end is noted before the caller reads anything again, so a later call with the same end
  // returns none even if that reading failed.
  transaction.Commit();
  std::vector<ChapterRow> reread;
  if (!changed) return reread;
  // The sizes are unsigned, so 2 kept with a count of 3 must not be subtracted. With 7 kept and a
  // count of 3, it starts at 4.
  const std::size_t from = keptAt.size() > static_cast<std::size_t>(count) ? keptAt.size() - static_cast<std::size_t>(count) : 0;
  for (std::size_t k = from; k < keptAt.size(); ++k) reread.push_back(index[keptAt[k]]);
  return reread;
}

namespace {

// The ids held by both, each ascending.
std::vector<std::int64_t> Common(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
  std::vector<std::int64_t> both;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  return both;
}

// Lets one parameter carry any number of ids: 4 and 9 become [4,9], which json_each unpacks.
std::string JsonArray(const std::vector<std::int64_t>& ids) {
  std::string array = "[";
  for (std::int64_t id : ids) array += (array.size() > 1 ? "," : "") + std::to_string(id);
  return array + "]";
}

}  // namespace

std::vector<SearchHit> SearchChapters(Database& db, std::string_view words, int limit) {
  const std::vector<std::string> split = SplitWords(words);
  if (split.empty() || limit <= 0) return {};
  std::string phrases;
  std::vector<std::string> scannedWords;
  std::optional<std::vector<std::int64_t>> pairHolders;
  for (const std::string& word : split) {
    if (FoundThroughTrigrams(word)) {
      std::vector<std::int64_t> holders = ChaptersHolding(db, word);
      pairHolders = pairHolders ? Common(*pairHolders, holders) : std::move(holders);
      // Every word must be held, so once no chapter is left the other words cannot bring one back.
      if (pairHolders->empty()) return {};
      continue;
    }
    // MATCH on a trigram index needs at least three characters, so shorter words left here are
    // looked for in the text itself.
    if (CodePoints(word) < 3) {
      scannedWords.push_back(word);
      continue;
    }
    // FTS5 reads phrases parted by a space as AND.
    phrases += (phrases.empty() ? "" : " ") + IndexPhrase(word);
  }
  // The hits first, without their texts, so that sorting them moves no
  // text; then the text of each hit kept, for its snippet. Chapters known
  // by id alone are taken in the order of their books' index, which reads
  // no chapter's row that is not a hit.
  std::string sql = "SELECT t.id, b.address, b.title, t.address, t.title, t.position FROM ";
  if (phrases.empty() && pairHolders) {
    sql += "chapter_texts t INDEXED BY chapter_texts_in_order";
    if (!scannedWords.empty()) sql += " JOIN chapter_search s ON s.rowid = t.id";
  } else {
    sql += "chapter_search s JOIN chapter_texts t ON t.id = s.rowid";
  }
  // The constant condition lets each optional one below begin with AND.
  sql += " JOIN books b ON b.id = t.book WHERE 1";
  if (!phrases.empty()) sql += " AND chapter_search MATCH CAST(? AS TEXT)";
  // The unary + keeps SQLite from using the id for lookups, leaving the walk to the index named
  // above.
  if (pairHolders) sql += " AND +t.id IN (SELECT value FROM json_each(CAST(? AS TEXT)))";
  for (std::size_t count = 0; count < scannedWords.size(); ++count) sql += " AND instr(s.text, CAST(? AS TEXT)) > 0";
  sql += " ORDER BY b.last_opened DESC, b.id, t.position LIMIT ?";
  Statement find(db, sql.c_str());
  // Binding must follow the order in which the question marks were added: phrases, ids, scanned
  // words, limit. With phrases and two scanned words but no ids, the limit is parameter 4.
  int parameter = 1;
  if (!phrases.empty()) find.Bind(parameter++, phrases);
  if (pairHolders) find.Bind(parameter++, JsonArray(*pairHolders));
  for (const std::string& word : scannedWords) find.Bind(parameter++, word);
  find.Bind(parameter, std::int64_t{limit});
  std::vector<SearchHit> hits;
  std::vector<std::int64_t> ids;
  while (find.Step()) {
    ids.push_back(find.Integer(0));
    hits.push_back({find.Bytes(1), find.Bytes(2), find.Bytes(3), find.Bytes(4), find.Integer(5), {}});
  }
  Statement text(db, "SELECT text FROM chapter_search WHERE rowid = ?");
  for (std::size_t at = 0; at < hits.size(); ++at) {
    text.Bind(1, ids[at]);
    if (text.Step()) hits[at].snippet = Snippet(text.Bytes(0), split);
    // SQLite accepts new bindings only on a statement that has been reset.
    text.Reset();
  }
  return hits;
}

}  // namespace quillmere
