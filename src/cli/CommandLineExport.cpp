#include "cli/CommandLineExport.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "download/BookDownload.h"
#include "download/DownloadStatus.h"
#include "export/BookFromLibrary.h"
#include "library/ChapterTexts.h"
#include "library/LibraryChapterSink.h"
#include "library/LibraryStore.h"
#include "pages/BookPage.h"
#include "pages/PageLayout.h"
#include "site/TaskQueue.h"

namespace quillmere {
namespace {

void Say(std::FILE* errors, const std::string& text) { std::fprintf(errors, "Quillmere: %s\n", text.c_str()); }

// Columns a UTF-8 text takes on a terminal: the characters from U+3000 on
// (Chinese and its punctuation among them) take two.
int TerminalWidth(const std::string& utf8) {
  int width = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) width += byte >= 0xE3 ? 2 : 1;
  }
  return width;
}

// The line rewritten in place: the download's whole status when it fits
// the terminal, the count of chapters alone otherwise.
void ShowProgress(const ProgressLine& progress, const DownloadProgress& now, int bookChapters, int hadBefore) {
  if (progress.file == nullptr) return;
  std::string line = DownloadStatusLine(now, bookChapters, hadBefore, std::chrono::steady_clock::now());
  if (progress.columns > 0 && TerminalWidth(line) >= progress.columns)
    line = "已下载 " + std::to_string(hadBefore + now.stored) + "/" + std::to_string(bookChapters) + " 章";
  std::fprintf(progress.file, "\r%s\x1b[K", line.c_str());
  std::fflush(progress.file);
}

struct SiteIndex {
  std::string indexAddress;
  std::vector<ChapterRow> chapters;
};

// The book's chapter index as the site has it now, or why it could not be
// read.
std::optional<SiteIndex> ReadSiteIndex(HostBudget& budget, const std::string& agent, const std::string& bookAddress,
                                       std::string indexAddress, std::string& why) {
  PageFetcher fetcher;
  if (indexAddress.empty()) {
    const FetchResult bookPage = budget.Fetch(fetcher, bookAddress, agent);
    if (!bookPage.ok) {
      why = bookPage.errorText;
      return std::nullopt;
    }
    indexAddress = FindIndexAddress(bookPage.pageText);
    if (const std::optional<LayoutMark> missing = MissingLayoutMark(PageKind::Book, bookPage.pageText)) {
      why = LayoutMismatchText(PageKind::Book, *missing);
      return std::nullopt;
    }
  }
  const FetchResult index = budget.Fetch(fetcher, indexAddress, agent);
  if (!index.ok) {
    why = index.errorText;
    return std::nullopt;
  }
  if (const std::optional<LayoutMark> missing = MissingLayoutMark(PageKind::ChapterIndex, index.pageText)) {
    why = LayoutMismatchText(PageKind::ChapterIndex, *missing);
    return std::nullopt;
  }
  return SiteIndex{indexAddress, ParseChapterIndex(indexAddress, index.pageText)};
}

// Downloads chapters into the library file; the reason when the download
// paused itself.
std::optional<std::string> Download(const std::filesystem::path& libraryFile, const std::string& agent,
                                    const std::string& book, const std::vector<ChapterRow>& index,
                                    std::vector<ChapterRow> toFetch, HostBudget& budget, const ProgressLine& progress) {
  const int bookChapters = static_cast<int>(index.size());
  const int hadBefore = bookChapters - static_cast<int>(toFetch.size());
  LibraryChapterSink sink(libraryFile, book, index);
  TaskQueue tasks;
  std::optional<DownloadOutcome> outcome;
  {
    BookDownload download(std::move(toFetch), budget.Limits().connections, sink, budget, agent, tasks.Poster(),
                          {[&](const DownloadProgress& now) { ShowProgress(progress, now, bookChapters, hadBefore); },
                           [&](const DownloadOutcome& end) { outcome = end; }});
    // Each request is bounded by the fetcher's own time limits, and the
    // download ends once every chapter had its tries.
    tasks.RunUntil([&] { return outcome.has_value(); });
  }
  ShowProgress(progress, outcome->progress, bookChapters, hadBefore);
  if (progress.file != nullptr) std::fputc('\n', progress.file);
  if (outcome->end == DownloadEnd::Paused) return outcome->reason;
  return std::nullopt;
}

}  // namespace

int ExportFromCommandLine(const std::filesystem::path& libraryFile, const std::string& agent,
                          const ExportRequest& request, HostBudget& budget, ProgressLine progress,
                          std::FILE* errors) {
  const std::string notShelved = "书架上没有这本书：" + request.bookAddress + "（先在阅读窗口里打开它，它就在书架上了）";
  // Without a library there is no shelf; none is made just to say so.
  if (!std::filesystem::exists(libraryFile)) {
    Say(errors, notShelved);
    return 2;
  }
  std::optional<ExportedBook> book;
  try {
    std::string indexAddress;
    std::vector<ChapterRow> seen;
    {
      LibraryStore store(libraryFile);
      const std::vector<ShelfBook> shelf = store.Shelf();
      const auto found = std::find_if(shelf.begin(), shelf.end(),
                                      [&](const ShelfBook& shelved) { return shelved.address == request.bookAddress; });
      if (found == shelf.end()) {
        Say(errors, notShelved);
        return 2;
      }
      indexAddress = found->indexAddress;
      seen = store.Index(request.bookAddress).chapters;
    }

    std::string why;
    if (std::optional<SiteIndex> index = ReadSiteIndex(budget, agent, request.bookAddress, indexAddress, why)) {
      std::vector<ChapterRow> toFetch;
      try {
        LibraryStore store(libraryFile);
        if (store.RecordIndex(request.bookAddress, index->indexAddress, index->chapters))
          toFetch = ChaptersToDownload(store.Db(), request.bookAddress, index->chapters);
        else
          Say(errors, "网站的目录页里没有章节，书库里的目录没有改动。按书库里的目录导出");
      } catch (const LibraryError& error) {
        // A library that cannot be written keeps nothing a download brings.
        Say(errors, std::string("无法把网站的目录记入书库（") + error.what() + "）。按书库里已有的章节导出");
      }
      if (!toFetch.empty())
        if (std::optional<std::string> paused =
                Download(libraryFile, agent, request.bookAddress, index->chapters, std::move(toFetch), budget, progress))
          Say(errors, *paused);
    } else if (seen.empty()) {
      Say(errors, why);
      return 2;
    } else {
      Say(errors, why + (why.ends_with("。") ? "" : "。") + "按书库里上次的目录导出，可能缺少章节");
    }

    LibraryStore store(libraryFile);
    book = BookFromLibrary(store, request.bookAddress);
    if (!book) {
      Say(errors, notShelved);
      return 2;
    }
  } catch (const LibraryError& error) {
    Say(errors, error.what());
    return 2;
  }

  try {
    ExportAs(request.format, *book, request.file);
  } catch (const ExportError& error) {
    Say(errors, error.what());
    return 2;
  }
  if (const int missing = MissingChapters(*book); missing > 0) {
    Say(errors, "已写入 " + request.file.string() + "，其中 " + std::to_string(missing) + " 章没有下载到正文");
    return 1;
  }
  return 0;
}

}  // namespace quillmere
