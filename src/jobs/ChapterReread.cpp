#include "jobs/ChapterReread.h"

#include <utility>

#include "library/ChapterTexts.h"
#include "sites/BuiltInSite.h"

namespace quillmere {

ChapterReread::ChapterReread(Library& library, HostBudget& budget, Post post, std::string agent)
    : library_(library), budget_(budget), post_(std::move(post)), agent_(std::move(agent)) {}

ChapterReread::~ChapterReread() = default;

// The library notes the index's end at once, so that a check that is
// stopped before the chapters were read does not bring them again.
void ChapterReread::Consider(const std::string& book, const SiteIndex& index) {
  if (index.chapters.empty()) return;
  ++considering_;
  library_.Read<std::vector<ChapterRow>>(
      [book, chapters = index.chapters](LibraryStore* store) {
        return store ? ChaptersToReread(store->Db(), book, chapters, Chapters) : std::vector<ChapterRow>{};
      },
      round_.Guard([this, book, index = index.chapters, site = index.site](std::vector<ChapterRow> reread) {
        --considering_;
        if (reread.empty()) return;
        waiting_.push_back({book, index, std::move(reread), site});
        Next();
      }));
}

void ChapterReread::Next() {
  if (download_ || waiting_.empty()) return;
  Waiting next = std::move(waiting_.front());
  waiting_.pop_front();
  sink_ = std::make_unique<LibraryChapterSink>(library_.File(), next.book, next.index);
  download_ = std::make_unique<BookDownload>(
      std::move(next.chapters), 1, *sink_, budget_, agent_, post_,
      BookDownload::Listener{{}, round_.Guard([this, book = next.book](const DownloadOutcome&) { Ended(book); })},
      next.site ? *next.site : BuiltInPages());
}

// The download is over when it says so: its sink is read and both go.
void ChapterReread::Ended(const std::string& book) {
  const int changed = sink_->Changed();
  download_.reset();
  sink_.reset();
  if (listener_) listener_(book, changed);
  Next();
}

void ChapterReread::Stop() {
  round_.End();
  round_.Renew();
  considering_ = 0;
  waiting_.clear();
  download_.reset();
  sink_.reset();
}

}  // namespace quillmere
