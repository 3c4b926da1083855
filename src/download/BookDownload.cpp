#include "download/BookDownload.h"

#include <algorithm>
#include <utility>

#include "pages/SuspectChapter.h"
#include "sites/ChapterPages.h"
#include "text/GbkText.h"

namespace quillmere {

namespace {

std::unordered_set<std::string> AddressesOf(const std::vector<ChapterRow>& chapters) {
  std::unordered_set<std::string> addresses;
  for (const ChapterRow& chapter : chapters) addresses.insert(chapter.address);
  return addresses;
}

}  // namespace

BookDownload::BookDownload(std::vector<ChapterRow> chapters, int connections, ChapterSink& sink, HostBudget& budget,
                           std::string agent, Post post, Listener listener, const Site& site)
    : chapters_(std::move(chapters)),
      site_(site),
      chapterAddresses_(AddressesOf(chapters_)),
      sink_(sink),
      budget_(budget),
      agent_(std::move(agent)),
      post_(std::move(post)),
      started_(std::chrono::steady_clock::now()),
      listener_(std::move(listener)) {
  for (std::size_t chapter = 0; chapter < chapters_.size(); ++chapter) queue_.push_back({chapter, 0});
  progress_.toFetch = static_cast<int>(chapters_.size());
  const int workers = std::clamp(static_cast<int>(chapters_.size()), 1, std::max(1, connections));
  working_ = workers;
  for (int worker = 0; worker < workers; ++worker) workers_.emplace_back([this] { Work(); });
}

BookDownload::~BookDownload() {
  stop_ = true;
  for (std::thread& worker : workers_) worker.join();
}

void BookDownload::Stop() {
  std::lock_guard lock(mutex_);
  Halt(DownloadEnd::Stopped, {});
}

void BookDownload::Halt(DownloadEnd end, std::string reason) {
  if (stop_) return;  // the first reason to end is the one told
  end_ = end;
  reason_ = std::move(reason);
  stop_ = true;
}

void BookDownload::Work() {
  {
    // Made and destroyed on this thread, the only one that uses it.
    PageFetcher fetcher;
    Pending pending;
    while (Next(pending)) Fetch(fetcher, pending);
  }
  std::lock_guard lock(mutex_);
  if (--working_ > 0) return;
  DownloadOutcome outcome{end_, reason_, Snapshot()};
  // ended may destroy this object: it is taken out first.
  post_(delivering_.Guard([this, outcome = std::move(outcome)] {
    delivering_.End();
    const std::function<void(const DownloadOutcome&)> ended = std::move(listener_.ended);
    if (ended) ended(outcome);
  }));
}

bool BookDownload::Next(Pending& next) {
  std::lock_guard lock(mutex_);
  if (stop_ || queue_.empty()) return false;
  next = queue_.front();
  queue_.pop_front();
  return true;
}

void BookDownload::Fetch(PageFetcher& fetcher, Pending pending) {
  const ChapterRow& chapter = chapters_[pending.chapter];
  FetchOptions options;
  options.cancel = &stop_;
  int suspectTries = 0;
  for (;;) {
    // Judged before the turn is given back, so that a block page slows the
    // host down before anyone asks it again.
    std::optional<std::string> text;
    ChapterVerdict verdict;
    ChapterPages pages(site_, chapter.address,
                       [this](const std::string& address) { return chapterAddresses_.contains(address); });
    std::optional<std::string> nextPart;
    const auto judge = [&] {
      text = pages.Text();
      std::lock_guard lock(sinkMutex_);
      verdict = JudgeChapterText(*text, sink_.MedianLength());
      return verdict.Suspect();
    };
    const auto refuses = [&](const FetchResult& answer) {
      nextPart = pages.Take(answer.pageText, answer.contentType);
      return pages.HoldsText() && !nextPart && judge();
    };
    FetchResult result = budget_.Fetch(fetcher, chapter.address, agent_, options, refuses);
    std::size_t bytes = result.pageText.size();
    // The chapter's further parts, each in its turn; a part that fails
    // fails the chapter, to be fetched again whole.
    while (result.ok && nextPart) {
      const std::string address = std::move(*nextPart);
      nextPart.reset();
      FetchResult part = budget_.Fetch(fetcher, address, agent_, options, [&](const FetchResult& answer) {
        nextPart = pages.Take(answer.pageText, answer.contentType);
        return !nextPart && judge();
      });
      bytes += part.pageText.size();
      if (!part.ok || part.cancelled) result = std::move(part);
    }
    if (result.cancelled) return;
    {
      std::lock_guard lock(mutex_);
      progress_.bytes += bytes;
    }
    if (result.ok && (!verdict.Suspect() || suspectTries >= RetriesPerChapter)) {
      Store(chapter, text, verdict.Suspect());
      return;
    }
    if (!result.ok && !AsksToSlowDown(result.status)) {
      Fail(pending, result.errorText);
      return;
    }
    // Not held against the chapter: the budget holds its next try back for
    // as long as the site asked (a suspect page as a 429). But it is a
    // failure in a row all the same, so that a site that only ever asks to
    // wait is left alone too.
    if (result.ok) ++suspectTries;
    {
      std::lock_guard lock(mutex_);
      CountFailureInRow(result.ok ? GbkToUtf8(chapter.title) + "的页面不像正文：" + SuspicionText(verdict)
                                  : result.errorText);
    }
    ReportProgress();
  }
}

void BookDownload::Store(const ChapterRow& chapter, const std::optional<std::string>& text, bool suspect) {
  std::optional<std::string> problem;
  {
    std::lock_guard lock(sinkMutex_);
    problem = text ? sink_.StoreText(chapter, *text, suspect) : sink_.StoreMissing(chapter);
  }
  {
    std::lock_guard lock(mutex_);
    // A suspect page kept is a failed request all the same: the failures
    // in a row go on counting.
    if (suspect) CountFailureInRow(GbkToUtf8(chapter.title) + "的页面不像正文");
    else failuresInRow_ = 0;
    if (problem) {
      Halt(DownloadEnd::Paused, "无法保存下载的章节，下载已暂停：" + *problem);
    } else {
      ++(text ? progress_.stored : progress_.missing);
      if (suspect) ++progress_.suspect;
    }
  }
  ReportProgress();
}

void BookDownload::Fail(Pending pending, const std::string& reason) {
  {
    std::lock_guard lock(mutex_);
    // Tried again after the rest of the queue: a passing fault has time to
    // pass, and a chapter the site has lost does not hold up the others.
    if (pending.retries < RetriesPerChapter) {
      ++pending.retries;
      queue_.push_back(pending);
    } else {
      ++progress_.failed;
    }
    CountFailureInRow(reason);
  }
  ReportProgress();
}

void BookDownload::CountFailureInRow(const std::string& reason) {
  if (++failuresInRow_ >= FailuresBeforePause)
    Halt(DownloadEnd::Paused,
         "连续 " + std::to_string(FailuresBeforePause) + " 次读取失败，下载已暂停。最后一次：" + reason);
}

void BookDownload::ReportProgress() {
  if (progressWaiting_.exchange(true)) return;
  // The task reads the counts when it runs, so a burst of chapters is told
  // once.
  post_(delivering_.Guard([this] {
    progressWaiting_ = false;
    DownloadProgress progress;
    {
      std::lock_guard lock(mutex_);
      progress = Snapshot();
    }
    if (listener_.progress) listener_.progress(progress);
  }));
}

DownloadProgress BookDownload::Snapshot() const {
  DownloadProgress progress = progress_;
  progress.elapsed = std::chrono::steady_clock::now() - started_;
  if (!chapters_.empty()) progress.slowedUntil = budget_.SlowedUntil(chapters_.front().address);
  return progress;
}

}  // namespace quillmere
