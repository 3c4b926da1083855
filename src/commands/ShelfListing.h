#pragma once
// The shelf on the command line, for scripts and for people who live in a
// terminal: one line per book, most recently read first, with no window and
// no display. Each line holds, separated by tabs, the title and the author
// (UTF-8), the count of chapters read, and the count of new chapters (from
// the last check, or from this one), or 无法更新 when this check failed.
#include <cstdio>
#include <string>

#include "library/Library.h"
#include "site/HostBudget.h"

namespace quillmere {

struct ShelfListingRequest {
  bool refresh = false;  // check the site first
  std::string agent;     // for the fetches
  // Where progress goes (books checked of all), or nullptr for none.
  std::FILE* progress = nullptr;
};

// Uses the library through its thread like the windows, with this thread
// taking the answers. 0, or 1 when a book could not be checked or the
// library could not be read.
// budget: the one the check keeps to.
int ListShelf(const std::filesystem::path& libraryFile, const std::filesystem::path& oldHistory,
              const ShelfListingRequest& request, HostBudget& budget, std::FILE* out);

}  // namespace quillmere
