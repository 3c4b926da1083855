#pragma once
// The library's schema, as the numbered steps that build it. PRAGMA
// user_version is the number of steps a file has had; opening a file brings
// it to the newest in one transaction per step.
#include <span>

#include "library/Database.h"

namespace quillmere {

struct Migration {
  int version;      // the user_version the step brings a file to
  const char* sql;  // one or more statements
};

// Every step, in order, numbered from 1 without gaps.
std::span<const Migration> Migrations();
int NewestSchemaVersion();

// Brings db to the newest version. A file from a newer program is left as
// it is and throws LibraryError (code 0); so does a step that fails.
void Migrate(Database& db);
// Brings db to version (for the tests of every earlier version).
void MigrateTo(Database& db, int version);

}  // namespace quillmere
