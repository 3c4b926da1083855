#include "jobs/ShelfDownload.h"

#include <utility>

#include "download/DownloadStatus.h"

namespace quillmere {

ShelfDownload::ShelfDownload(Library& library, int connections, HostBudget& budget, Post post,
                             std::string agent)
    : library_(library), connections_(connections), budget_(budget), post_(post), agent_(std::move(agent)),
      fetcher_(std::move(post), &budget) {}

ShelfDownload::~ShelfDownload() = default;

void ShelfDownload::Start(const std::string& book, const std::string& title, Listener listener) {
  if (Busy()) return;
  phase_ = Phase::Preparing;
  stopping_ = false;
  book_ = book;
  title_ = "《" + title + "》";
  listener_ = std::move(listener);
  index_.clear();
  hadBefore_ = 0;
  underWay_.Renew();
  listener_.shown("准备下载", "正在读取" + title_ + "的章节目录…（Esc 暂停）");
  FetchSiteIndex(fetcher_, book_, agent_,
                 underWay_.Guard([this](std::optional<SiteIndex> index, const SiteIndexFailure& failure) {
                   Indexed(std::move(index), failure.text);
                 }));
}

void ShelfDownload::Indexed(std::optional<SiteIndex> index, const std::string& failure) {
  if (!index) {
    End({{}, "无法下载" + title_, "无法下载" + title_ + "：读不到它的章节目录。\n" + failure});
    return;
  }
  if (index->chapters.empty()) {
    End({{}, {}, title_ + "的章节目录里还没有章节，没有可以下载的内容。"});
    return;
  }
  index_ = index->chapters;
  // Recorded as a check would record it, so that the shelf counts what is
  // still to download against the index the site has now.
  library_.RecordCheck(book_, index->indexAddress, std::move(index->chapters), [](std::int64_t) {});
  library_.LoadChaptersToDownload(book_, index_, underWay_.Guard([this](std::vector<ChapterRow> missing) {
    Missing(std::move(missing));
  }));
}

void ShelfDownload::Missing(std::vector<ChapterRow> missing) {
  hadBefore_ = BookChapters() - static_cast<int>(missing.size());
  if (missing.empty()) {
    End({DownloadRowText(false, hadBefore_, BookChapters()), title_ + "的章节都已下载", {}});
    return;
  }
  phase_ = Phase::Fetching;
  sink_ = std::make_unique<LibraryChapterSink>(library_.File(), book_, index_);
  download_ = std::make_unique<BookDownload>(
      std::move(missing), connections_, *sink_, budget_, agent_, post_,
      BookDownload::Listener{underWay_.Guard([this](const DownloadProgress& progress) { Progressed(progress); }),
                             underWay_.Guard([this](const DownloadOutcome& outcome) { Finished(outcome); })});
  Progressed(DownloadProgress{});
}

void ShelfDownload::Progressed(const DownloadProgress& progress) {
  listener_.shown(DownloadRowText(true, hadBefore_ + progress.stored, BookChapters()),
                  StatusLine(progress) + "（Esc 暂停）");
}

std::string ShelfDownload::StatusLine(const DownloadProgress& progress) const {
  return title_ + DownloadStatusLine(progress, BookChapters(), hadBefore_, std::chrono::steady_clock::now());
}

void ShelfDownload::Finished(const DownloadOutcome& outcome) {
  Ended end{DownloadRowText(false, hadBefore_ + outcome.progress.stored, BookChapters()), {}, {}};
  switch (outcome.end) {
    case DownloadEnd::Finished: end.status = "下载结束：" + StatusLine(outcome.progress); break;
    case DownloadEnd::Stopped: end.status = "已暂停下载：" + StatusLine(outcome.progress); break;
    case DownloadEnd::Paused:
      end.status = "下载已暂停：" + StatusLine(outcome.progress);
      end.box = "下载" + title_ + "时出了问题。" + outcome.reason + "\n以后再下载全书时，只会下载还没有下载的章节。";
      break;
  }
  End(std::move(end));
}

void ShelfDownload::Stop() {
  switch (phase_) {
    case Phase::Idle: return;
    case Phase::Preparing:
      fetcher_.Cancel();
      End({{}, "已停止下载" + title_, {}});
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
