#pragma once
// What the shelf says of a download, in UTF-8: the line in its status bar
// (chapters done of all, speed, time left) and the word on the book's row.
#include <chrono>
#include <cstdint>
#include <string>

#include "download/BookDownload.h"

namespace quillmere {

// bookChapters: the chapters of the book's index; hadBefore: those already in
// the library when this download started (and so not in it).
std::string DownloadStatusLine(const DownloadProgress& progress, int bookChapters, int hadBefore,
                               std::chrono::steady_clock::time_point now);

// The book's row: "下载中 x/y" while it downloads, "N 章未下载" once it
// has ended with chapters still missing, "已下载" with none.
std::string DownloadRowText(bool downloading, int done, int bookChapters);

// row followed by what it says of the chapters kept: "已下载，2 章可疑，3 章
// 已更新" (suspect: kept with a suspect text; changed: replaced by the
// site's changed text since the book was last opened). Either alone when
// row is empty.
std::string WithChapterNotes(std::string row, std::int64_t suspect, std::int64_t changed);

// "1 小时 2 分", "3 分 4 秒", "5 秒".
std::string DurationText(std::chrono::seconds duration);

}  // namespace quillmere
