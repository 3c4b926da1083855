#pragma once
// A chapter, and a chapter index, may run over several pages: a site that
// splits its chapters links each part to the next, and a long index links
// its pages on. These follow the links one page at a time, so that each
// fetch stays the caller's (a window's loader, a download's budget), and
// stop where a site's links would run on for ever: at an address already
// read, at another chapter of the book, or after the most pages allowed.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sites/Site.h"

namespace quillmere {

// Whether an address is one of the book's chapters.
using IsChapterAddress = std::function<bool(const std::string& address)>;

class ChapterPages {
 public:
  ChapterPages(const Site& site, std::string chapterAddress, IsChapterAddress isChapter = {});

  // The page that came from Address(), and its Content-Type header: the
  // next address to fetch (Address() from then on), or nullopt once the
  // chapter is whole.
  std::optional<std::string> Take(std::string_view page, const std::string& contentType = {});
  const std::string& Address() const { return address_; }
  // Whether a page has been taken: the next one is a further part.
  bool Started() const { return !parts_.empty(); }
  // Whether the chapter's first page held a chapter text at all.
  bool HoldsText() const { return holdsText_; }
  // The parts joined; CR LF between lines.
  std::string Text() const { return site_.JoinChapter(parts_); }

 private:
  const Site& site_;
  const std::string chapter_;
  IsChapterAddress isChapter_;
  std::string address_;
  std::set<std::string> seen_;
  std::vector<std::string> parts_;
  bool holdsText_ = false;
};

class IndexPages {
 public:
  IndexPages(const Site& site, std::string indexAddress);

  // As ChapterPages::Take, for the index's pages.
  std::optional<std::string> Take(std::string_view page, const std::string& contentType = {});
  // The index's first page, and the page to take next.
  const std::string& First() const { return first_; }
  const std::string& Address() const { return address_; }
  const std::vector<ChapterRow>& Chapters() const { return chapters_; }
  std::vector<ChapterRow> TakeChapters() { return std::move(chapters_); }

 private:
  const Site& site_;
  const std::string first_;
  std::string address_;
  std::set<std::string> seen_;
  std::vector<ChapterRow> chapters_;
};

}  // namespace quillmere
