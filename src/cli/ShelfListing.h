#pragma once
// The shelf on the command line, for scripts and for people who live in a
// terminal: one line per book, most recently read first, with no window and
// no display. Each line holds, separated by tabs, the title and the author
// (UTF-8), the count of chapters read, and the count of new chapters (from
// the last check, or from this one), or 无法更新 when this check failed.
// A check keeps to the schedule of CheckSchedule.h unless asked for all.
#include <cstdio>
#include <string>

#include "cli/CommandLineSession.h"

namespace quillmere {

struct ShelfListingRequest {
  bool refresh = false;  // check the site first
  // Where progress goes (books checked of all), or nullptr for none.
  std::FILE* progress = nullptr;
  // Check every book, also those the schedule would leave for another day
  // (CheckSchedule.h).
  bool all = false;
  // Where the check's figures go once it has ended (books asked, answered
  // 304, bytes received), or nullptr for none.
  std::FILE* figures = nullptr;
};

// Uses session's library and shelf check like the bookshelf window, with
// this thread taking the answers. 0, or 1 when a book could not be checked
// or the library could not be read.
int ListShelf(CommandLineSession& session, const ShelfListingRequest& request, std::FILE* out);

}  // namespace quillmere
