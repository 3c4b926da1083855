#include "download/DownloadStatus.h"

#include <cmath>
#include <cstdio>

namespace quillmere {

std::string DurationText(std::chrono::seconds duration) {
  const long long total = std::max<long long>(0, duration.count());
  const long long hours = total / 3600, minutes = total % 3600 / 60, seconds = total % 60;
  if (hours > 0) return std::to_string(hours) + " 小时 " + std::to_string(minutes) + " 分";
  if (minutes > 0) return std::to_string(minutes) + " 分 " + std::to_string(seconds) + " 秒";
  return std::to_string(seconds) + " 秒";
}

std::string DownloadStatusLine(const DownloadProgress& progress, int bookChapters, int hadBefore,
                               std::chrono::steady_clock::time_point now) {
  std::string line = "已下载 " + std::to_string(hadBefore + progress.stored) + "/" + std::to_string(bookChapters) + " 章";
  const double seconds = std::chrono::duration<double>(progress.elapsed).count();
  const int ended = progress.Ended();
  // The speed over the whole run: steadier than the last few chapters', and
  // a download is mostly paced by the budget anyway.
  if (ended > 0 && seconds > 0) {
    const double perSecond = ended / seconds;
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.1f", perSecond);
    line += "，每秒 " + std::string(speed) + " 章";
    const int left = progress.toFetch - ended;
    if (left > 0)
      line += "，约剩 " + DurationText(std::chrono::seconds(std::llround(left / perSecond)));
  }
  if (progress.suspect > 0) line += "，" + std::to_string(progress.suspect) + " 章可疑";
  if (progress.missing + progress.failed > 0)
    line += "，" + std::to_string(progress.missing + progress.failed) + " 章未能下载";
  if (progress.slowedUntil > now) {
    const auto wait = std::chrono::ceil<std::chrono::seconds>(progress.slowedUntil - now);
    line += "（网站要求放慢，" + DurationText(wait) + "后继续）";
  }
  return line;
}

std::string DownloadRowText(bool downloading, int done, int bookChapters) {
  if (downloading) return "下载中 " + std::to_string(done) + "/" + std::to_string(bookChapters);
  if (done >= bookChapters) return "已下载";
  return std::to_string(bookChapters - done) + " 章未下载";
}

std::string WithChapterNotes(std::string row, std::int64_t suspect, std::int64_t changed) {
  const auto add = [&row](const std::string& note) { row += (row.empty() ? "" : "，") + note; };
  if (suspect > 0) add(std::to_string(suspect) + " 章可疑");
  if (changed > 0) add(std::to_string(changed) + " 章已更新");
  return row;
}

}  // namespace quillmere
