#include "sites/ChapterPages.h"

#include <utility>

#include "sites/RulesPages.h"

namespace quillmere {

ChapterPages::ChapterPages(const Site& site, std::string chapterAddress, IsChapterAddress isChapter)
    : site_(site), chapter_(chapterAddress), isChapter_(std::move(isChapter)), address_(std::move(chapterAddress)) {
  seen_.insert(address_);
}

// A part that holds no text ends the chapter with what came before it: the
// site's link led somewhere else. A first page without one is no chapter,
// and what it links to is none either.
std::optional<std::string> ChapterPages::Take(std::string_view page, const std::string& contentType) {
  SiteChapterPart part = site_.ReadChapterPart({address_, page, contentType});
  if (parts_.empty()) holdsText_ = part.holdsText;
  else if (!part.holdsText) return std::nullopt;
  parts_.push_back(std::move(part.text));
  if (!part.holdsText || part.next.empty() || static_cast<int>(parts_.size()) >= MostChapterParts)
    return std::nullopt;
  if (!seen_.insert(part.next).second) return std::nullopt;
  if (isChapter_ && part.next != chapter_ && isChapter_(part.next)) return std::nullopt;
  address_ = std::move(part.next);
  return address_;
}

IndexPages::IndexPages(const Site& site, std::string indexAddress)
    : site_(site), first_(indexAddress), address_(std::move(indexAddress)) {
  seen_.insert(address_);
}

std::optional<std::string> IndexPages::Take(std::string_view page, const std::string& contentType) {
  SiteIndexPage read = site_.ReadIndexPage({address_, page, contentType});
  chapters_.insert(chapters_.end(), std::make_move_iterator(read.chapters.begin()),
                   std::make_move_iterator(read.chapters.end()));
  if (read.next.empty() || static_cast<int>(seen_.size()) >= MostIndexPages) return std::nullopt;
  if (!seen_.insert(read.next).second) return std::nullopt;
  address_ = std::move(read.next);
  return address_;
}

}  // namespace quillmere
