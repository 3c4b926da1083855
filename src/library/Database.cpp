#include "library/Database.h"

#include <sqlite3.h>

#include <cctype>

namespace quillmere {
namespace {

// How long a statement waits for another program's write before it fails.
constexpr int BusyTimeoutMs = 10000;

std::string Failure(sqlite3* db, int result, const char* doing) {
  const char* detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
  return std::string(doing) + "：" + detail + "（SQLite " + std::to_string(result) + "）";
}

// The file as an SQLite URI that opens it unchanging and read-only: every
// byte but the plain ones %-escaped, so that no "?" or "#" of a folder's
// name is read as the URI's.
std::string ImmutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(file).string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += c;
    } else {
      constexpr const char* Hex = "0123456789ABCDEF";
      uri += '%';
      uri += Hex[byte >> 4];
      uri += Hex[byte & 0xF];
    }
  }
  return uri + "?immutable=1";
}

bool CannotWrite(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

}  // namespace

bool LibraryError::Damaged() const {
  const int primary = code_ & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A library the user cannot write (the file, or the folder its log would go
// in) still reads: SQLite takes a file it may not write read-only by
// itself, and one whose log cannot be made is read as it stands on disk.
Database::Database(const std::filesystem::path& file) {
  try {
    Open(file.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  } catch (const LibraryError& error) {
    std::error_code ignored;
    if (!CannotWrite(error.Code()) || !std::filesystem::is_regular_file(file, ignored)) throw;
    try {
      Open(ImmutableUri(file).c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    } catch (const LibraryError&) {
      throw error;
    }
  }
}

void Database::Open(const char* name, int flags) {
  const int opened = sqlite3_open_v2(name, &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    const std::string what = Failure(db_, opened, "无法打开书库");
    sqlite3_close(db_);
    db_ = nullptr;
    throw LibraryError(what, opened);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, BusyTimeoutMs);
  try {
    // A file that is no database shows itself at the first read.
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=NORMAL");
    Execute("PRAGMA foreign_keys=ON");
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Database::~Database() { sqlite3_close(db_); }

void Database::Check(int result, const char* doing) const {
  if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE)
    throw LibraryError(Failure(db_, result, doing), sqlite3_extended_errcode(db_));
}

int Database::Changes() const { return sqlite3_changes(db_); }

void Database::DefineFunction(const char* name, std::int64_t (*function)(std::string_view bytes)) {
  struct Defined {
    std::int64_t (*function)(std::string_view);
  };
  const auto call = [](sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* data = static_cast<const char*>(sqlite3_value_blob(arguments[0]));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(arguments[0]));
    const auto* defined = static_cast<const Defined*>(sqlite3_user_data(context));
    sqlite3_result_int64(context, defined->function(data == nullptr ? std::string_view() : std::string_view(data, size)));
  };
  // SQLite owns the definition from here on, also when it fails to take it.
  Check(sqlite3_create_function_v2(db_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                   new Defined{function}, call, nullptr, nullptr,
                                   [](void* defined) { delete static_cast<Defined*>(defined); }),
        "书库操作失败");
}

void Database::Execute(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), "书库操作失败"); }

Statement::Statement(const Database& db, const char* sql) : db_(db) {
  db_.Check(sqlite3_prepare_v2(db_.Handle(), sql, -1, &statement_, nullptr), "书库操作失败");
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(int parameter, std::string_view bytes) {
  // A null pointer would bind NULL; an empty string is an empty BLOB.
  db_.Check(sqlite3_bind_blob64(statement_, parameter, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT),
            "书库操作失败");
  return *this;
}

Statement& Statement::Bind(int parameter, std::int64_t number) {
  db_.Check(sqlite3_bind_int64(statement_, parameter, number), "书库操作失败");
  return *this;
}

bool Statement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  db_.Check(result, "书库读写失败");
  return false;
}

void Statement::Run() {
  while (Step()) {
  }
}

std::string Statement::Bytes(int column) const {
  const void* data = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::int64_t Statement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

void Statement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

Transaction::Transaction(Database& db) : db_(db) { db_.Execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!done_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  db_.Execute("COMMIT");
  done_ = true;
}

}  // namespace quillmere
