// What the shelf says of a download, from its counts.
#include <gtest/gtest.h>

#include "download/DownloadStatus.h"

namespace quillmere {
namespace {

using namespace std::chrono_literals;

TEST(DurationText, HoursAndMinutesOrMinutesAndSecondsOrSeconds) {
  EXPECT_EQ(DurationText(0s), "0 秒");
  EXPECT_EQ(DurationText(59s), "59 秒");
  EXPECT_EQ(DurationText(61s), "1 分 1 秒");
  EXPECT_EQ(DurationText(3600s + 125s), "1 小时 2 分");
  EXPECT_EQ(DurationText(-5s), "0 秒");
}

TEST(DownloadStatusLine, CountsTheWholeBookAndWorksOutSpeedAndTimeLeft) {
  const auto now = std::chrono::steady_clock::now();
  DownloadProgress progress;
  progress.toFetch = 1000;
  const struct {
    const char* name;
    int stored, missing, failed;
    std::chrono::milliseconds elapsed, slowedFor;
    const char* line;
  } table[] = {
      {"NothingYet", 0, 0, 0, 0ms, 0ms, "已下载 2000/3000 章"},
      {"Running", 100, 0, 0, 10s, 0ms, "已下载 2100/3000 章，每秒 10.0 章，约剩 1 分 30 秒"},
      {"WithLosses", 97, 1, 2, 10s, 0ms, "已下载 2097/3000 章，每秒 10.0 章，约剩 1 分 30 秒，3 章未能下载"},
      {"SlowedDown", 100, 0, 0, 10s, 4500ms, "已下载 2100/3000 章，每秒 10.0 章，约剩 1 分 30 秒（网站要求放慢，5 秒后继续）"},
      {"AllEnded", 1000, 0, 0, 100s, 0ms, "已下载 3000/3000 章，每秒 10.0 章"},
  };
  for (const auto& row : table) {
    progress.stored = row.stored;
    progress.missing = row.missing;
    progress.failed = row.failed;
    progress.elapsed = row.elapsed;
    progress.slowedUntil = now + row.slowedFor;
    EXPECT_EQ(DownloadStatusLine(progress, 3000, 2000, now), row.line) << row.name;
  }
}

TEST(DownloadRowText, SaysWhatIsUnderWayOrWhatIsStillMissing) {
  EXPECT_EQ(DownloadRowText(true, 12, 3000), "下载中 12/3000");
  EXPECT_EQ(DownloadRowText(false, 2990, 3000), "10 章未下载");
  EXPECT_EQ(DownloadRowText(false, 3000, 3000), "已下载");
}

}  // namespace
}  // namespace quillmere
