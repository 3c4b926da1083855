#pragma once
// One read of a book's chapter index from the site: the book page, then
// the index it links to. The shelf's check, the book download and the
// command line all read an index so.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/BookPage.h"
#include "site/BackgroundFetcher.h"
#include "site/ConditionalRequest.h"
#include "sites/Site.h"

namespace quillmere {

struct SiteIndex {
  std::string indexAddress;
  std::vector<ChapterRow> chapters;
  // The site's answer (304) that the index page is as it was when it gave
  // the validators asked with: chapters is empty and stands for nothing.
  bool unchanged = false;
  PageValidators validators;        // what the site gave the index page read
  std::uint64_t bytesReceived = 0;  // for the whole read, every page of it
  const Site* site = nullptr;       // what read it: the book's chapters are read with it too
};

// Why a book's index could not be had (UTF-8), and whether its host failed
// the request (no answer, 429 or 5xx) rather than answered for the book.
struct SiteIndexFailure {
  std::string text;
  bool hostFailed = false;
  bool hostSilent = false;  // it let a whole time limit pass: it hangs
  std::uint64_t bytesReceived = 0;
};

// Where a book's index is read from: with indexAddress (the index the
// library recorded for the book) the index alone, the book page not asked
// for unless the site says there is no such page (404, 410: the site moved
// the index); with validators too, asked only if it changed.
struct KnownIndex {
  std::string indexAddress;
  PageValidators validators;
};

// The book's chapter index as the site has it now: the book page, then the
// index it links to, fetched with fetcher, or as known says. done runs on
// the fetcher's posting thread with the index, or with nullopt and why not.
using SiteIndexFetched = std::function<void(std::optional<SiteIndex> index, const SiteIndexFailure& failure)>;
void FetchSiteIndex(BackgroundFetcher& fetcher, const Site& site, const std::string& book, const std::string& agent,
                    SiteIndexFetched done, const KnownIndex& known);
void FetchSiteIndex(BackgroundFetcher& fetcher, const Site& site, const std::string& book, const std::string& agent,
                    SiteIndexFetched done, const std::string& indexAddress = {});

}  // namespace quillmere
