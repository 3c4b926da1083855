#include "commands/CommandLineExport.h"

#include <thread>

#include "export/EpubExport.h"
#include "export/TxtExport.h"
#include "library/LibraryStore.h"
#include "pages/BookPage.h"
#include "pages/ChapterText.h"
#include "site/PageFetcher.h"

namespace quillmere {
namespace {

void Say(std::FILE* errors, const std::string& text) { std::fprintf(errors, "Quillmere: %s\n", text.c_str()); }

}  // namespace

int ExportFromCommandLine(const std::filesystem::path& libraryFile, const std::string& agent,
                          const ExportRequest& request, std::FILE* progress, std::FILE* errors) {
  ExportedBook book;
  book.address = request.bookAddress;
  std::string indexAddress;
  const std::string notShelved = "书架上没有这本书：" + request.bookAddress + "（先在阅读窗口里打开它，它就在书架上了）";
  // Without a library there is no shelf; none is made just to say so.
  if (!std::filesystem::exists(libraryFile)) {
    Say(errors, notShelved);
    return 2;
  }
  try {
    LibraryStore store(libraryFile);
    bool found = false;
    for (const ShelfBook& shelved : store.Shelf())
      if (shelved.address == request.bookAddress) {
        book.title = shelved.title;
        book.author = shelved.author;
        indexAddress = shelved.indexAddress;
        found = true;
      }
    if (!found) {
      Say(errors, notShelved);
      return 2;
    }
  } catch (const LibraryError& error) {
    Say(errors, error.what());
    return 2;
  }

  PageFetcher fetcher;
  const auto fetch = [&](const std::string& address) {
    FetchResult result = fetcher.Fetch(address, agent);
    std::this_thread::sleep_for(ExportPagePause);
    return result;
  };
  if (indexAddress.empty()) {
    const FetchResult bookPage = fetch(request.bookAddress);
    if (!bookPage.ok) {
      Say(errors, bookPage.errorText);
      return 2;
    }
    indexAddress = FindIndexAddress(bookPage.pageText);
  }
  const FetchResult index = fetch(indexAddress);
  if (!index.ok) {
    Say(errors, index.errorText);
    return 2;
  }
  const std::vector<ChapterRow> chapters = ParseChapterIndex(indexAddress, index.pageText);

  int missing = 0;
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    if (progress != nullptr) {
      std::fprintf(progress, "\r读取章节 %zu/%zu", i + 1, chapters.size());
      std::fflush(progress);
    }
    const FetchResult page = fetch(chapters[i].address);
    std::string text = page.ok ? ExtractChapterText(page.pageText) : std::string();
    if (!page.ok) Say(errors, page.errorText);
    if (text.empty()) ++missing;
    book.chapters.push_back({chapters[i].title, text.empty() ? std::nullopt : std::optional<std::string>(text)});
  }
  if (progress != nullptr) std::fputs("\n", progress);
  book.modified = std::chrono::system_clock::now();

  try {
    if (request.format == ExportRequest::Format::Epub)
      ExportEpub(book, request.file);
    else
      ExportTxt(book, request.file);
  } catch (const ExportError& error) {
    Say(errors, error.what());
    return 2;
  }
  if (missing > 0) {
    Say(errors, "已写入 " + request.file.string() + "，其中 " + std::to_string(missing) + " 章没有读到正文");
    return 1;
  }
  return 0;
}

}  // namespace quillmere
