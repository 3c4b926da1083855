#include "cli/CommandLineExport.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "commands/ShelfCommands.h"
#include "download/DownloadStatus.h"
#include "export/BookFromLibrary.h"
#include "site/PageFetcher.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

void Say(std::FILE* errors, const std::string& text) { std::fprintf(errors, "Quillmere: %s\n", text.c_str()); }

// A chapter's title on a line of its own, whatever line ends the site put in.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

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

// The book as the shelf has it; nullopt when it is not on the shelf (or the
// library could not be read).
std::optional<ShelfBook> Shelved(CommandLineSession& session, const std::string& address) {
  std::optional<std::vector<ShelfBook>> shelf;
  session.TheLibrary().LoadShelf([&shelf](std::vector<ShelfBook> books) { shelf = std::move(books); });
  session.Tasks().RunUntil([&] { return shelf.has_value(); });
  const auto found =
      std::find_if(shelf->begin(), shelf->end(), [&](const ShelfBook& book) { return book.address == address; });
  if (found == shelf->end()) return std::nullopt;
  return *found;
}

// The shelf's download of the book, its progress on the progress line.
ShelfDownload::Ended Download(CommandLineSession& session, const ShelfBook& book, const ProgressLine& progress) {
  std::optional<ShelfDownload::Ended> ended;
  bool counted = false;
  // Each request is bounded by the fetcher's own time limits, and the
  // download ends once every chapter had its tries.
  session.Download().Start(
      book.address, GbkToUtf8(ShelfTitle(book)),
      {[](const std::string&, const std::string&) {}, [&ended](const ShelfDownload::Ended& end) { ended = end; },
       [&](const DownloadProgress& now, int bookChapters, int hadBefore) {
         counted = true;
         ShowProgress(progress, now, bookChapters, hadBefore);
       }},
      book.indexAddress, session.TheSession().Sites().Of(book.site));
  session.Tasks().RunUntil([&] { return ended.has_value(); });
  if (counted && progress.file != nullptr) std::fputc('\n', progress.file);
  return *ended;
}

// A book of a rules site that is not on the shelf yet goes there with the
// facts its page gives; false, after saying why, when the page cannot be
// had or is no book page of the site.
bool ShelveFromBookPage(CommandLineSession& session, const Site& site, const std::string& address,
                        std::FILE* errors) {
  const FetchResult page = FetchPageText(address, session.TheSession().Agent());
  if (!page.ok) {
    Say(errors, "无法读取书页 " + address + "：" + page.errorText);
    return false;
  }
  const SitePage bookPage{page.address, page.pageText, page.contentType};
  if (const std::optional<std::string> mismatch = site.LayoutMismatch(PageKind::Book, bookPage)) {
    Say(errors, *mismatch);
    return false;
  }
  const SiteBookFacts facts = site.ReadBook(bookPage);
  session.TheLibrary().AddBook({facts.title, facts.latestChapter, facts.author, facts.updateTime, address},
                               site.Key());
  return true;
}

// The book as the library holds it now, read on the library's thread.
std::optional<ExportedBook> ReadBook(CommandLineSession& session, const std::string& address) {
  std::optional<std::optional<ExportedBook>> book;
  session.TheLibrary().Read<std::optional<ExportedBook>>(
      [address](LibraryStore* store) { return store ? BookFromLibrary(*store, address) : std::nullopt; },
      [&book](std::optional<ExportedBook> read) { book = std::move(read); });
  session.Tasks().RunUntil([&] { return book.has_value(); });
  return std::move(*book);
}

}  // namespace

int ExportFromCommandLine(CommandLineSession& session, const ExportRequest& request, ProgressLine progress,
                          std::FILE* errors) {
  const std::string notShelved = "书架上没有这本书：" + request.bookAddress + "（先在阅读窗口里打开它，它就在书架上了）";
  // A book of the built-in site is exported from the shelf only; one of a
  // rules site is put there from its page first.
  const Site& site = session.TheSession().CatalogueSite();
  const bool fromPage = !site.Key().empty();
  // Without a library there is no shelf; none is made just to say so.
  if (!fromPage && !std::filesystem::exists(session.TheLibrary().File())) {
    Say(errors, notShelved);
    return 2;
  }
  std::optional<ShelfBook> shelved = Shelved(session, request.bookAddress);
  if (!shelved && fromPage) {
    if (!ShelveFromBookPage(session, site, request.bookAddress, errors)) return 2;
    shelved = Shelved(session, request.bookAddress);
  }
  if (!shelved) {
    if (!session.LibraryFailed()) Say(errors, notShelved);
    return 2;
  }
  const ShelfDownload::Ended ended = Download(session, *shelved, progress);
  const std::optional<ExportedBook> book = ReadBook(session, request.bookAddress);
  if (!book) {
    if (!session.LibraryFailed()) Say(errors, notShelved);
    return 2;
  }
  // Nothing of the library changed unless the download recorded the index.
  const bool kept = !book->chapters.empty();
  using Result = ShelfDownload::Ended::Result;
  switch (ended.result) {
    case Result::NoIndex:
      if (!kept) {
        Say(errors, ended.reason);
        return 2;
      }
      Say(errors, ended.reason + (ended.reason.ends_with("。") ? "" : "。") + "按书库里上次的目录导出，可能缺少章节");
      break;
    case Result::EmptyIndex:
      if (kept) Say(errors, "网站的目录页里没有章节，书库里的目录没有改动。按书库里的目录导出");
      break;
    case Result::NotRecorded: Say(errors, "无法把网站的目录记入书库。按书库里已有的章节导出"); break;
    case Result::Paused: Say(errors, ended.reason); break;
    case Result::Finished:
    case Result::Stopped: break;
  }

  try {
    ExportAs(request.format, *book, request.file);
  } catch (const ExportError& error) {
    Say(errors, error.what());
    return 2;
  }
  const int missing = MissingChapters(*book);
  if (missing > 0)
    Say(errors, "已写入 " + request.file.string() + "，其中 " + std::to_string(missing) + " 章没有下载到正文");
  const std::vector<std::string> suspect = SuspectChapterTitles(*book);
  if (!suspect.empty()) {
    Say(errors, "已写入 " + request.file.string() + "，其中 " + std::to_string(suspect.size()) +
                    " 章可疑（看来是网站的拦截页或不完整的正文，以后再导出时会重新下载）：");
    for (const std::string& title : suspect) std::fprintf(errors, "  %s\n", OneLine(title).c_str());
    return 3;
  }
  return missing > 0 ? 1 : 0;
}

}  // namespace quillmere
