#pragma once
// The little of SQLite the library needs: a connection, prepared statements
// that bind and read byte strings (the site's GBK bytes go in and come out
// as BLOBs, untouched) and integers, and a write transaction. Every failure
// throws LibraryError with SQLite's result code.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quillmere {

// what() says in Chinese what failed; Code() is SQLite's extended result
// code (0 for a failure of the library's own).
class LibraryError : public std::runtime_error {
 public:
  LibraryError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
  int Code() const { return code_; }
  // SQLite found the file damaged or not a database at all: the one case in
  // which the file is set aside and a new library started.
  bool Damaged() const;

 private:
  int code_;
};

class Database {
 public:
  // Opens the file, creating it when missing, with the settings every
  // connection of the program uses: write-ahead log, foreign keys, and a
  // busy timeout, so that two programs take turns instead of failing. A
  // file that cannot be written is opened for reading only; a write then
  // throws LibraryError.
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Execute(const char* sql);
  // Lets this connection's SQL call name with one argument, read as bytes,
  // for an integer that function works out: what a schema step fills its
  // rows with when SQL alone cannot say it. Never callable from the schema
  // itself (a trigger or a view), which other programs read too.
  void DefineFunction(const char* name, std::int64_t (*function)(std::string_view bytes));
  sqlite3* Handle() const { return db_; }
  // Rows the last statement inserted, changed or deleted.
  int Changes() const;
  // Throws for a result code other than the expected ones.
  void Check(int result, const char* doing) const;

 private:
  void Open(const char* name, int flags);

  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(const Database& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1. Bytes go in as a BLOB, never as NULL.
  Statement& Bind(int parameter, std::string_view bytes);
  Statement& Bind(int parameter, std::int64_t number);
  // True while there is a row to read; false once done.
  bool Step();
  // Steps to the end, for statements that return no rows.
  void Run();
  // Columns count from 0. A NULL reads as empty or 0.
  std::string Bytes(int column) const;
  std::int64_t Integer(int column) const;
  // Ready to bind and step again.
  void Reset();

 private:
  const Database& db_;
  sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE: takes the write lock at once (waiting as the busy
// timeout allows), so that a transaction never fails half-way for another
// program's. Rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace quillmere
