#include "jobs/CheckSchedule.h"

namespace quillmere {

// A last check in the future (a clock set back) waits no longer than a day.
bool CheckDue(const ShelfBook& book, std::int64_t now) {
  if (book.unchangedChecks < UnchangedChecksBeforeDaily) return true;
  const std::int64_t interval = std::chrono::milliseconds(DailyCheckInterval).count();
  return now - book.lastChecked >= interval || book.lastChecked > now;
}

std::vector<ShelfCheck::Book> BooksToCheck(const std::vector<ShelfBook>& shelf, std::int64_t now, bool all,
                                           const SiteList* sites) {
  std::vector<ShelfCheck::Book> books;
  for (const ShelfBook& book : shelf)
    if (all || CheckDue(book, now))
      books.push_back({book.address, {book.indexAddress, book.indexValidators}, sites ? &sites->Of(book.site) : nullptr});
  return books;
}

}  // namespace quillmere
