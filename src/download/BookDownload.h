#pragma once
// Fetches the chapters of one book, politely, on threads of its own, and
// hands each to a ChapterSink as it arrives, so that memory holds no more
// than the pages under way however long the book is.
//
// Each connection is one worker thread with one PageFetcher, kept alive
// between its chapters; every request waits its turn in the HostBudget,
// which keeps the pause between requests and the slow-down a 429 or 503
// asks for. A 429 or 503 is not held against the chapter: it is fetched
// again once the site's wait is over. Any other failure puts the chapter at
// the back of the queue, for three more tries in all, after which it counts
// as not downloaded. A page whose text looks like no chapter (a block page
// in the chapter's layout, a few lines where the book's chapters are long:
// JudgeChapterText) is taken as the site asking to slow down, as a 429
// without Retry-After, and fetched again up to three times more; still
// suspect, it is kept marked so. Five failed requests in a row, whatever
// the chapters and whatever the failures (429, 503 and suspect pages too),
// pause the whole download, which then ends and says why: a site that has
// stopped answering, or only asks to wait, is left alone.
//
// The threading contract is BackgroundFetcher's: the object, Stop and the
// destructor belong to the user-interface thread, where the listener is
// called through Post; nothing is delivered once the object is gone.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "download/ChapterSink.h"
#include "pages/BookPage.h"
#include "site/BackgroundFetcher.h"
#include "sites/BuiltInSite.h"
#include "site/HostBudget.h"
#include "site/Lifetime.h"

namespace quillmere {

// Failed requests in a row after which a download pauses itself.
inline constexpr int FailuresBeforePause = 5;
// Tries of a chapter after its first failure.
inline constexpr int RetriesPerChapter = 3;

struct DownloadProgress {
  int toFetch = 0;   // chapters this download set out to fetch
  int stored = 0;    // of them, kept with their text
  int suspect = 0;   // of the stored, kept with a text still suspect after every try
  int missing = 0;   // of them, served without a chapter text
  int failed = 0;    // of them, not downloaded after every try
  std::uint64_t bytes = 0;  // page bytes received
  std::chrono::steady_clock::duration elapsed{};
  // While a 429 or 503 holds the site back: until when.
  std::chrono::steady_clock::time_point slowedUntil{};

  int Ended() const { return stored + missing + failed; }
};

enum class DownloadEnd {
  Finished,  // every chapter was tried
  Stopped,   // Stop was called
  Paused,    // it stopped itself: see reason
};

struct DownloadOutcome {
  DownloadEnd end = DownloadEnd::Finished;
  std::string reason;  // Paused: why, in Chinese
  DownloadProgress progress;
};

class BookDownload {
 public:
  struct Listener {
    // Whenever chapters have ended, at most one call waiting at a time.
    std::function<void(const DownloadProgress&)> progress;
    // Once, last.
    std::function<void(const DownloadOutcome&)> ended;
  };

  // Starts at once with `connections` workers (at least one). chapters are
  // those to fetch, in the order wanted; sink and budget must outlive this
  // object.
  // site: what the chapters' pages are read with (it must outlive this
  // object); a chapter in several parts is fetched part by part, each
  // through the budget, and judged once whole.
  BookDownload(std::vector<ChapterRow> chapters, int connections, ChapterSink& sink, HostBudget& budget,
               std::string agent, Post post, Listener listener, const Site& site = BuiltInPages());
  // Stops the workers within about 100 ms; nothing more is delivered.
  ~BookDownload();
  BookDownload(const BookDownload&) = delete;
  BookDownload& operator=(const BookDownload&) = delete;

  // Ends the download as soon as the requests under way are cancelled;
  // the chapters they were fetching stay missing. ended then says Stopped.
  void Stop();

 private:
  struct Pending {
    std::size_t chapter = 0;
    int retries = 0;
  };
  void Work();
  // The next chapter to fetch; false when there is none or the download
  // is ending.
  bool Next(Pending& next);
  void Fetch(PageFetcher& fetcher, Pending pending);
  // text: nullopt for a page without a chapter text.
  void Store(const ChapterRow& chapter, const std::optional<std::string>& text, bool suspect);
  void Fail(Pending pending, const std::string& reason);
  void CountFailureInRow(const std::string& reason);  // with mutex_ held
  void Halt(DownloadEnd end, std::string reason);  // with mutex_ held
  void ReportProgress();
  DownloadProgress Snapshot() const;  // with mutex_ held

  const std::vector<ChapterRow> chapters_;
  const Site& site_;
  // The chapters' addresses, where a part's link to the next never leads.
  const std::unordered_set<std::string> chapterAddresses_;
  ChapterSink& sink_;
  HostBudget& budget_;
  const std::string agent_;
  const Post post_;
  const std::chrono::steady_clock::time_point started_;
  Listener listener_;
  // Over once ended has been told, or with this object; its guards are
  // made on the workers, which are joined before it ends with the object.
  Lifetime delivering_;
  std::atomic<bool> progressWaiting_{false};  // at most one progress task in the queue

  mutable std::mutex mutex_;
  std::deque<Pending> queue_;
  DownloadProgress progress_;
  int failuresInRow_ = 0;
  DownloadEnd end_ = DownloadEnd::Finished;
  std::string reason_;
  int working_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex sinkMutex_;

  std::vector<std::thread> workers_;  // last: start once everything they use exists
};

}  // namespace quillmere
