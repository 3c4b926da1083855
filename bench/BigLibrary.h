#pragma once
// Library files as large as the benchmarks need, made inside SQLite in one
// transaction and kept in a scratch folder for the run.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/LibraryStore.h"

namespace quillmere::bench {

inline std::filesystem::path ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-library-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// books × chapters, every chapter of each book's index seen and opened.
// The books' addresses are on a closed port of 127.0.0.1.
inline std::filesystem::path LibraryOf(int books, int chapters) {
  const std::filesystem::path file =
      ScratchFolder() / ("library-" + std::to_string(books) + "x" + std::to_string(chapters) + ".sqlite3");
  if (std::filesystem::exists(file)) return file;
  LibraryStore store(file);
  Database& db = store.Db();
  Transaction transaction(db);
  const std::string counts = "WITH RECURSIVE b(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM b WHERE n < " +
                             std::to_string(books) + "), c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < " +
                             std::to_string(chapters - 1) + ") ";
  db.Execute((counts +
              "INSERT INTO books (id, address, title, author, latest_chapter, added, last_opened, last_chapter_address, "
              "last_chapter_title, opened_count) SELECT n, CAST('http://127.0.0.1:1/book/' || n || '.html' AS BLOB), "
              "CAST('title ' || n AS BLOB), CAST('author' AS BLOB), CAST('latest' AS BLOB), n, n, "
              "CAST('http://127.0.0.1:1/html/' || n || '/1.html' AS BLOB), CAST('chapter 1' AS BLOB), " +
              std::to_string(chapters) + " FROM b")
                 .c_str());
  db.Execute((counts +
              "INSERT INTO chapters (book, position, title, address) SELECT b.n, c.n, CAST('chapter ' || c.n AS BLOB), "
              "CAST('http://127.0.0.1:1/html/' || b.n || '/' || c.n || '.html' AS BLOB) FROM b, c")
                 .c_str());
  db.Execute((counts +
              "INSERT INTO opened (book, address, opened_at) SELECT b.n, "
              "CAST('http://127.0.0.1:1/html/' || b.n || '/' || c.n || '.html' AS BLOB), b.n FROM b, c")
                 .c_str());
  transaction.Commit();
  return file;
}

}  // namespace quillmere::bench
