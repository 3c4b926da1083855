#include "jobs/ShelfDownload.h"

#include <utility>

#include "download/DownloadStatus.h"

namespace quillmere {

ShelfDownload::ShelfDownload(Library& library, int connections, HostBudget& budget, Post post,
                             std::string agent)
    : library_(library), connections_(connections), budget_(budget), post_(post), agent_(std::move(agent)),
      fetcher_(std::move(post), &budget) {}

ShelfDownload::~ShelfDownload() = default;

void ShelfDownload::Start(const std::string& book, const std::string& title, Listener listener,
                          const std::string& indexAddress, const Site& site) {
  if (Busy()) return;
  site_ = &site;
  phase_ = Phase::Preparing;
  stopping_ = false;
  book_ = book;
  title_ = "《" + title + "》";
  listener_ = std::move(listener);
  index_.clear();
  hadBefore_ = 0;
  underWay_.Renew();
  listener_.shown("准备下载", "正在读取" + title_ + "的章节目录…（Esc 暂停）");
  FetchSiteIndex(fetcher_, site, book_, agent_,
                 underWay_.Guard([this](std::optional<SiteIndex> index, const SiteIndexFailure& failure) {
                   Indexed(std::move(index), failure.text);
                 }),
                 indexAddress);
}

void ShelfDownload::Indexed(std::optional<SiteIndex> index, const std::string& failure) {
  using Result = Ended::Result;
  if (!index) {
    End({{}, "无法下载" + title_, "无法下载" + title_ + "：读不到它的章节目录。\n" + failure, Result::NoIndex,
         failure});
    return;
  }
  if (index->chapters.empty()) {
    End({{}, {}, title_ + "的章节目录里还没有章节，没有可以下载的内容。", Result::EmptyIndex, {}});
    return;
  }
  index_ = index->chapters;
  // Recorded as a check would record it, so that the shelf counts what is
  // still to download against the index the site has now.
  library_.RecordCheck(book_, index->indexAddress, std::move(index->chapters),
                       underWay_.Guard([this](std::int64_t count) { Recorded(count); }));
}

// A library that cannot be written keeps nothing a download brings: the
// site is not asked for it. The library has told the user why.
void ShelfDownload::Recorded(std::int64_t count) {
  if (count < 0) {
    End({{}, "无法下载" + title_ + "：书库无法写入", {}, Ended::Result::NotRecorded, {}});
    return;
  }
  library_.LoadChaptersToDownload(book_, index_, underWay_.Guard([this](std::vector<ChapterRow> missing) {
    Missing(std::move(missing));
  }));
}

void ShelfDownload::Missing(std::vector<ChapterRow> missing) {
  hadBefore_ = BookChapters() - static_cast<int>(missing.size());
  if (missing.empty()) {
    End({DownloadRowText(false, hadBefore_, BookChapters()), title_ + "的章节都已下载", {}, Ended::Result::Finished,
         {}});
    return;
  }
  phase_ = Phase::Fetching;
  sink_ = std::make_unique<LibraryChapterSink>(library_.File(), book_, index_);
  download_ = std::make_unique<BookDownload>(
      std::move(missing), connections_, *sink_, budget_, agent_, post_,
      BookDownload::Listener{underWay_.Guard([this](const DownloadProgress& progress) { Progressed(progress); }),
                             underWay_.Guard([this](const DownloadOutcome& outcome) { Finished(outcome); })},
      *site_);
  Progressed(DownloadProgress{});
}

void ShelfDownload::Progressed(const DownloadProgress& progress) {
  listener_.shown(DownloadRowText(true, hadBefore_ + progress.stored, BookChapters()),
                  StatusLine(progress) + "（Esc 暂停）");
  if (listener_.counted) listener_.counted(progress, BookChapters(), hadBefore_);
}

std::string ShelfDownload::StatusLine(const DownloadProgress& progress) const {
  return title_ + DownloadStatusLine(progress, BookChapters(), hadBefore_, std::chrono::steady_clock::now());
}

void ShelfDownload::Finished(const DownloadOutcome& outcome) {
  if (listener_.counted) listener_.counted(outcome.progress, BookChapters(), hadBefore_);
  Ended end{DownloadRowText(false, hadBefore_ + outcome.progress.stored, BookChapters()), {}, {},
            Ended::Result::Finished, {}};
  switch (outcome.end) {
    case DownloadEnd::Finished: end.status = "下载结束：" + StatusLine(outcome.progress); break;
    case DownloadEnd::Stopped:
      end.status = "已暂停下载：" + StatusLine(outcome.progress);
      end.result = Ended::Result::Stopped;
      break;
    case DownloadEnd::Paused:
      end.status = "下载已暂停：" + StatusLine(outcome.progress);
      end.box = "下载" + title_ + "时出了问题。" + outcome.reason + "\n以后再下载全书时，只会下载还没有下载的章节。";
      end.result = Ended::Result::Paused;
      end.reason = outcome.reason;
      break;
  }
  End(std::move(end));
}

void ShelfDownload::Stop() {
  switch (phase_) {
    case Phase::Idle: return;
    case Phase::Preparing:
      fetcher_.Cancel();
      End({{}, "已停止下载" + title_, {}, Ended::Result::Stopped, {}});
      return;
    case Phase::Fetching:
      stopping_ = true;
      download_->Stop();
      return;
  }
}

void ShelfDownload::Abandon() {
  fetcher_.Cancel();
  phase_ = Phase::Idle;
  stopping_ = false;
  underWay_.End();
  download_.reset();
  sink_.reset();
  listener_ = {};
}

// The listener may start the next download from ended: everything of this
// one is over by then.
void ShelfDownload::End(Ended end) {
  phase_ = Phase::Idle;
  stopping_ = false;
  underWay_.End();
  download_.reset();
  sink_.reset();
  const Listener listener = std::move(listener_);
  listener_ = {};
  listener.ended(end);
}

}  // namespace quillmere
