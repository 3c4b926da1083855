#include "library/Library.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "library/ChapterTexts.h"
#include "library/HistoryImport.h"
#include "text/MessageText.h"
#include "userfiles/UserFolders.h"

namespace quillmere {

Library::Library(std::filesystem::path file, std::filesystem::path oldHistory, Post post, Report report)
    : file_(std::move(file)), oldHistory_(std::move(oldHistory)), post_(std::move(post)), report_(std::move(report)),
      worker_([this] { Work(); }) {}

Library::~Library() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
  lifetime_.End();
}

void Library::Queue(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void Library::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with everything done
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    Run(job);
  }
}

// A job gets the store, or nullptr when the library cannot be used now; a
// reading job then answers with nothing recorded.
void Library::Run(const Job& job) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (!store_) OpenStore();
      job(store_.get());
      failing_ = false;
      return;
    } catch (const LibraryError& error) {
      if (!error.Damaged() || attempt == 1) {
        store_.reset();
        Fail(error.what());
        break;
      }
      try {
        SetAside(error.what());
      } catch (const UserFolderError& cannot) {
        Fail(cannot.what());
        break;
      }
    } catch (const UserFolderError& error) {
      Fail(error.what());
      break;
    }
  }
  job(nullptr);
}

// The folder is the user's: made (private) when missing, otherwise taken as
// it is, its mode and a symbolic link at its name kept.
void Library::OpenStore() {
  CreateMissingFolders(file_.parent_path());
  try {
    store_ = std::make_unique<LibraryStore>(file_);
  } catch (const LibraryError& error) {
    if (!error.Damaged()) throw;
    SetAside(error.what());
    store_ = std::make_unique<LibraryStore>(file_);
  }
  if (!imported_) {
    if (const auto told = ImportHistoryFile(*store_, oldHistory_)) {
      TellOnStandardError(*told);
    }
    imported_ = true;
  }
}

// The damaged file keeps its write-ahead log beside it, so that it can be
// looked at as it was; a new library must not start from that log. A
// library file that is a symbolic link stays one: the file it leads to is
// set aside beside itself, and the new library is made where the link
// points (SQLite, too, opens the file behind the link and keeps its log
// beside that).
void Library::SetAside(const std::string& why) {
  store_.reset();
  std::error_code ignored;
  std::filesystem::path damaged = std::filesystem::canonical(file_, ignored);
  if (damaged.empty()) damaged = file_;
  const std::filesystem::path aside = RenameWithoutOverwriting(damaged, damaged.string() + ".damaged");
  if (std::filesystem::exists(damaged.string() + "-wal", ignored))
    std::filesystem::rename(damaged.string() + "-wal", aside.string() + "-wal", ignored);
  std::filesystem::remove(damaged.string() + "-shm", ignored);
  Tell("书库" + Quoted(file_) + "已损坏（" + why + "），已改名为" + Quoted(aside) + "，书架和阅读记录从空白开始");
}

void Library::Fail(const std::string& why) {
  if (failing_) return;
  failing_ = true;
  Tell("无法读写书库" + Quoted(file_) + "：" + why + "。阅读可以继续，但在书库恢复之前，书架和阅读记录不会保存");
}

void Library::Tell(const std::string& text) {
  TellOnStandardError(text);
  Answer<std::string>([report = report_](std::string shown) { report(shown); }, text);
}

void Library::AddBook(const CatalogueRow& book, const std::string& site) {
  const std::int64_t now = LibraryNow();
  Queue([book, site, now](LibraryStore* store) {
    if (store) store->AddBook(book, now, site);
  });
}

void Library::MoveSite(const std::string& site, const std::string& base) {
  Queue([site, base](LibraryStore* store) {
    if (store) store->MoveSite(site, base);
  });
}

void Library::RecordIndex(const std::string& book, const std::string& indexAddress, std::vector<ChapterRow> chapters) {
  Queue([book, indexAddress, chapters = std::move(chapters)](LibraryStore* store) {
    if (store) store->RecordIndex(book, indexAddress, chapters);
  });
}

void Library::RecordOpened(const std::string& book, const ChapterRow& chapter) {
  const std::int64_t now = LibraryNow();
  Queue([book, chapter, now](LibraryStore* store) {
    if (store) store->RecordOpened(book, chapter, now);
  });
}

void Library::StoreChapter(const std::string& book, const ChapterRow& chapter, std::int64_t position,
                           std::string text) {
  const std::int64_t now = LibraryNow();
  Queue([book, chapter, position, text = std::move(text), now](LibraryStore* store) {
    if (store) StoreChapterText(store->Db(), book, chapter, position, text, now);
  });
}

void Library::RecordPlace(const std::string& book, const std::string& chapterAddress, std::int64_t place) {
  Queue([book, chapterAddress, place](LibraryStore* store) {
    if (store) store->RecordPlace(book, chapterAddress, place);
  });
}

void Library::RemoveBook(const std::string& book) {
  Queue([book](LibraryStore* store) {
    if (store) store->RemoveBook(book);
  });
}

void Library::TakeOffShelf(const std::string& book) {
  Queue([book](LibraryStore* store) {
    if (store) store->TakeOffShelf(book);
  });
}

void Library::CountDownloaded(const std::string& book, std::function<void(std::int64_t)> done) {
  Queue([this, book, done = std::move(done)](LibraryStore* store) {
    Answer(done, store ? static_cast<std::int64_t>(DownloadedChapters(store->Db(), book).size()) : std::int64_t{0});
  });
}

void Library::LoadHistory(const std::string& book, std::function<void(BookHistory)> done) {
  Queue([this, book, done = std::move(done)](LibraryStore* store) {
    Answer(done, store ? store->History(book) : BookHistory{});
  });
}

void Library::LoadIndex(const std::string& book, std::function<void(StoredIndex)> done) {
  Queue([this, book, done = std::move(done)](LibraryStore* store) {
    Answer(done, store ? store->Index(book) : StoredIndex{});
  });
}

void Library::LoadChapterText(const std::string& book, const std::string& chapterAddress,
                              std::function<void(std::optional<std::string>)> done) {
  Queue([this, book, chapterAddress, done = std::move(done)](LibraryStore* store) {
    Answer(done, store ? quillmere::LoadChapterText(store->Db(), book, chapterAddress) : std::optional<std::string>{});
  });
}

void Library::LoadShelf(std::function<void(std::vector<ShelfBook>)> done) {
  Queue([this, done = std::move(done)](LibraryStore* store) {
    Answer(done, store ? store->Shelf() : std::vector<ShelfBook>{});
  });
}

void Library::RecordCheck(const std::string& book, const std::string& indexAddress, std::vector<ChapterRow> chapters,
                          std::function<void(std::int64_t)> done) {
  Queue([this, book, indexAddress, chapters = std::move(chapters), done = std::move(done)](LibraryStore* store) {
    Answer(done, store ? store->RecordCheck(book, indexAddress, chapters) : std::int64_t{-1});
  });
}

void Library::RecordCheckAnswer(const std::string& book, CheckAnswer answer, std::function<void(std::int64_t)> done) {
  Queue([this, book, answer = std::move(answer), done = std::move(done)](LibraryStore* store) {
    Answer(done, store ? store->RecordCheckAnswer(book, answer) : std::int64_t{-1});
  });
}

void Library::LoadChaptersToDownload(const std::string& book, std::vector<ChapterRow> index,
                                     std::function<void(std::vector<ChapterRow>)> done) {
  Queue([this, book, index = std::move(index), done = std::move(done)](LibraryStore* store) {
    Answer(done, store ? ChaptersToDownload(store->Db(), book, index) : index);
  });
}

void Library::SearchChapters(const std::string& words, int limit, std::function<void(FoundChapters)> done) {
  Queue([this, words, limit, done = std::move(done)](LibraryStore* store) {
    FoundChapters found;
    if (store) {
      found.hits = quillmere::SearchChapters(store->Db(), words, limit);
      found.anyDownloaded = !found.hits.empty() || AnyChapterDownloaded(store->Db());
      for (const SearchHit& hit : found.hits)
        if (!found.books.contains(hit.bookAddress))
          if (std::optional<ShelfBook> book = store->Book(hit.bookAddress)) found.books.emplace(hit.bookAddress, std::move(*book));
    }
    Answer(done, std::move(found));
  });
}

}  // namespace quillmere
