#pragma once
// How often the shelf's check asks the site for a book: a book whose index
// changes is asked at every check; one whose index was found as it was by
// UnchangedChecksBeforeDaily checks in a row is asked at most once a day,
// until a check finds it changed. A long shelf of finished books then costs
// the site a request a day each, not one per check.
#include <chrono>
#include <cstdint>
#include <vector>

#include "jobs/ShelfCheck.h"
#include "library/LibraryStore.h"
#include "sites/SiteList.h"

namespace quillmere {

inline constexpr std::int64_t UnchangedChecksBeforeDaily = 7;
inline constexpr std::chrono::hours DailyCheckInterval{24};

// Whether a check at now (LibraryNow's time) asks the site for the book.
bool CheckDue(const ShelfBook& book, std::int64_t now);

// The books to check, in the shelf's order, with what the library knows of
// their indexes: every book when all, otherwise those CheckDue picks; each
// read with its site of sites (the built-in site's scrapers without them).
std::vector<ShelfCheck::Book> BooksToCheck(const std::vector<ShelfBook>& shelf, std::int64_t now, bool all,
                                           const SiteList* sites = nullptr);

}  // namespace quillmere
