#include "cli/ShelfListing.h"

#include <unordered_set>

#include "commands/ShelfCommands.h"
#include "jobs/CheckSchedule.h"
#include "export/ReadableText.h"
#include "site/TaskQueue.h"

namespace quillmere {
namespace {

std::string Shown(const std::string& gbk) {
  // Read as the exported book is, so nothing of the site's steers the
  // terminal (an escape sequence that sets its title or clears it); one line
  // per book keeps its fields apart, whatever the site wrote.
  std::string text = ReadableText(gbk);
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

std::vector<ShelfBook> LoadShelf(Library& library, TaskQueue& loop) {
  std::vector<ShelfBook> books;
  bool loaded = false;
  library.LoadShelf([&](std::vector<ShelfBook> shelf) {
    books = std::move(shelf);
    loaded = true;
  });
  loop.RunUntil([&] { return loaded; });
  return books;
}

}  // namespace

int ListShelf(CommandLineSession& session, const ShelfListingRequest& request, std::FILE* out) {
  TaskQueue& loop = session.Tasks();
  Library& library = session.TheLibrary();
  std::vector<ShelfBook> books = LoadShelf(library, loop);

  std::unordered_set<std::string> failed;
  if (request.refresh && !books.empty()) {
    std::vector<ShelfCheck::Book> toCheck = BooksToCheck(books, LibraryNow(), request.all, &session.TheSession().Sites());
    const std::size_t total = toCheck.size(), notDue = books.size() - toCheck.size();
    std::size_t done = 0;
    std::vector<std::string> pausedHosts;
    const auto ended = [&](const std::string& book, bool ok) {
      if (!ok) failed.insert(book);
      ++done;
      if (request.progress) {
        std::fprintf(request.progress, "\r检查更新：%zu/%zu%s", done, total, PausedHostsNote(pausedHosts).c_str());
        if (done == total) std::fputc('\n', request.progress);
        std::fflush(request.progress);
      }
    };
    ShelfCheck& check = session.Check();
    check.Start(
        std::move(toCheck),
        [&](const std::string& book, std::optional<SiteIndex> index) {
          if (!index) {
            ended(book, false);
            return;
          }
          CheckAnswer answer{index->unchanged, index->indexAddress, std::move(index->chapters), index->validators,
                             LibraryNow()};
          library.RecordCheckAnswer(book, std::move(answer), [&ended, book](std::int64_t count) { ended(book, count >= 0); });
        },
        [&pausedHosts](const std::string& host) { pausedHosts.push_back(host); });
    loop.RunUntil([&] { return done == total; });
    // The chapters the check set to be read again are read before the end.
    loop.RunUntil([&] { return !session.TheSession().Reread().Busy(); });
    if (request.figures) {
      std::fprintf(request.figures, "检查完毕：%s%s\n", CheckFiguresText(check.Figures()).c_str(), NotDueNote(notDue).c_str());
      std::fflush(request.figures);
    }
    books = LoadShelf(library, loop);
  }

  for (const ShelfBook& book : books) {
    const std::string fresh = failed.contains(book.address) ? std::string(CheckFailedMark) : std::to_string(book.newChapters);
    std::fprintf(out, "%s\t%s\t%lld\t%s\n", Shown(ShelfTitle(book)).c_str(), Shown(book.author).c_str(),
                 static_cast<long long>(book.openedChapters), fresh.c_str());
  }
  std::fflush(out);
  // The library has said on standard error what it could not do.
  return failed.empty() && !session.LibraryFailed() ? 0 : 1;
}

}  // namespace quillmere
