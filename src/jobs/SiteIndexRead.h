#pragma once
// One read of a book's chapter index from the site: the book page, then
// the index it links to. The shelf's check, the book download and the
// command line all read an index so.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/BookPage.h"
#include "site/BackgroundFetcher.h"

namespace quillmere {

struct SiteIndex {
  std::string indexAddress;
  std::vector<ChapterRow> chapters;
};

// Why a book's index could not be had (UTF-8), and whether its host failed
// the request (no answer, 429 or 5xx) rather than answered for the book.
struct SiteIndexFailure {
  std::string text;
  bool hostFailed = false;
  bool hostSilent = false;  // it let a whole time limit pass: it hangs
};

// The book's chapter index as the site has it now: the book page, then the
// index it links to, fetched with fetcher; with indexAddress (the index the
// library recorded for the book) the index alone, the book page not asked
// for. done runs on the fetcher's posting thread with the index, or with
// nullopt and why not.
using SiteIndexFetched = std::function<void(std::optional<SiteIndex> index, const SiteIndexFailure& failure)>;
void FetchSiteIndex(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                    SiteIndexFetched done, const std::string& indexAddress = {});

}  // namespace quillmere
