#pragma once
// The user's library as the windows (and the command line's shelf listing)
// use it: every read and write they ask for runs on a thread of its own, in
// the order asked, so that no window waits for the disk or for another
// program holding the file. Reads answer through a task posted to the
// user-interface thread. A download and an export reach the file through
// connections of their own (LibraryStore.h).
//
// A failed read or write is said once (on standard error at once, and
// through report on the user-interface thread) until one succeeds again; the
// reader goes on without it: a read answers as if nothing were recorded, a
// write is dropped. Only a file that SQLite finds damaged, or that is no
// database, is set aside under a new name and a fresh library started (also
// said); the write that found it is made again in the new one.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "site/Lifetime.h"
#include "site/Post.h"

namespace quillmere {

// What a search of the downloaded chapters found.
struct FoundChapters {
  std::vector<SearchHit> hits;
  // The books of the hits by address, as the shelf lists them (also those
  // taken off the shelf with their chapters kept): what the reading window
  // is handed to open one.
  std::unordered_map<std::string, ShelfBook> books;
  // Whether the library holds any downloaded chapter at all.
  bool anyDownloaded = false;
};

class Library {
 public:
  // Shows a problem to the user (text in UTF-8); runs on the posting thread.
  using Report = std::function<void(const std::string& text)>;

  // file: the library file, its folder made private when missing (an
  // existing folder is left as it is: mode, symbolic link and all).
  // oldHistory: an earlier version's history file, imported once if it is
  // there. Both are opened on the library's thread, not here.
  Library(std::filesystem::path file, std::filesystem::path oldHistory, Post post, Report report);
  // Finishes everything asked so far (nothing is lost on the way out), then
  // ends the thread. Answers still to come are not delivered.
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // site: the Key() of the site it is read from.
  void AddBook(const CatalogueRow& book, const std::string& site = {});
  void MoveSite(const std::string& site, const std::string& base);
  void RecordIndex(const std::string& book, const std::string& indexAddress, std::vector<ChapterRow> chapters);
  void RecordOpened(const std::string& book, const ChapterRow& chapter);
  // The chapter (at position in the book's index) kept with text, a trusted
  // one, as a download keeps it (StoreChapterText).
  void StoreChapter(const std::string& book, const ChapterRow& chapter, std::int64_t position, std::string text);
  void RecordPlace(const std::string& book, const std::string& chapterAddress, std::int64_t place);
  // As LibraryStore's: RemoveBook takes the downloaded chapters too,
  // TakeOffShelf keeps them.
  void RemoveBook(const std::string& book);
  void TakeOffShelf(const std::string& book);
  // done hears how many chapters of the book are kept with their text.
  void CountDownloaded(const std::string& book, std::function<void(std::int64_t)> done);
  void LoadHistory(const std::string& book, std::function<void(BookHistory)> done);
  void LoadIndex(const std::string& book, std::function<void(StoredIndex)> done);
  // nullopt when the chapter was not downloaded with its text.
  void LoadChapterText(const std::string& book, const std::string& chapterAddress,
                       std::function<void(std::optional<std::string>)> done);
  void LoadShelf(std::function<void(std::vector<ShelfBook>)> done);
  // done hears the count of new chapters, -1 when the book is gone or the
  // library could not be written.
  void RecordCheck(const std::string& book, const std::string& indexAddress, std::vector<ChapterRow> chapters,
                   std::function<void(std::int64_t)> done);
  // The shelf check's answer (LibraryStore::RecordCheckAnswer); done as
  // RecordCheck's.
  void RecordCheckAnswer(const std::string& book, CheckAnswer answer, std::function<void(std::int64_t)> done);
  // done hears the chapters of index not kept with their text, in index
  // order: what a download of the book still has to fetch (all of them when
  // the library cannot be read).
  void LoadChaptersToDownload(const std::string& book, std::vector<ChapterRow> index,
                              std::function<void(std::vector<ChapterRow>)> done);

  // The downloaded chapters holding words (UTF-8), at most limit of them
  // (see SearchChapters in ChapterTexts.h). Each search answers, in the
  // order asked: telling an old answer from the newest is the caller's.
  void SearchChapters(const std::string& words, int limit, std::function<void(FoundChapters)> done);

  // Runs read on the library's thread with the store, in order with
  // everything asked (nullptr when the library cannot be used; a
  // LibraryError it throws is said as any other and read runs again with
  // nullptr), and done with its answer: for what a layer above reads
  // through the store, such as a book as it is exported.
  template <typename T>
  void Read(std::function<T(LibraryStore*)> read, std::function<void(T)> done) {
    Queue([this, read = std::move(read), done = std::move(done)](LibraryStore* store) { Answer(done, read(store)); });
  }

  const std::filesystem::path& File() const { return file_; }

 private:
  using Job = std::function<void(LibraryStore*)>;

  void Queue(Job job);
  void Work();
  void Run(const Job& job);
  void OpenStore();
  void SetAside(const std::string& why);
  void Fail(const std::string& why);
  void Tell(const std::string& text);
  // Runs done(value) on the user-interface thread, unless this library is
  // gone by then.
  template <typename T>
  void Answer(std::function<void(T)> done, T value) {
    post_(lifetime_.Guard([done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); }));
  }

  const std::filesystem::path file_, oldHistory_;
  Post post_;
  Report report_;
  // Guarded on the worker, which is joined before the lifetime ends.
  Lifetime lifetime_;

  // The worker's own.
  std::unique_ptr<LibraryStore> store_;
  bool failing_ = false;
  bool imported_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;  // last: starts once everything it uses exists
};

}  // namespace quillmere
