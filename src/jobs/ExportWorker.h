#pragma once
// The session's one export thread: a book read from the library file and
// written out as a file (a book of 3,000 chapters takes seconds) while the
// user-interface thread goes on. The thread lasts as long as the worker;
// the jobs run one after another in the order asked, each answer posted
// back to the posting thread, where the caller's own guard drops it once
// the caller is gone.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "export/ExportFormat.h"
#include "export/ExportedBook.h"
#include "site/Post.h"

namespace quillmere {

class ExportWorker {
 public:
  // What reading a book came to: the book, or null and why not (UTF-8;
  // empty when it is no longer on the shelf).
  struct Read {
    std::shared_ptr<const ExportedBook> book;
    std::string failure;
  };

  // libraryFile: opened by each read, on the worker (a connection of its
  // own, for the length of the read).
  ExportWorker(std::filesystem::path libraryFile, Post post);
  // Finishes the jobs asked so far (no file is left half-written), then
  // ends the thread.
  ~ExportWorker();
  ExportWorker(const ExportWorker&) = delete;
  ExportWorker& operator=(const ExportWorker&) = delete;

  // The book (its address) as the library holds it.
  void ReadBook(std::string book, std::function<void(Read)> done);
  // book written as file; done hears why it could not be (UTF-8), empty
  // when it was.
  void WriteBook(std::shared_ptr<const ExportedBook> book, ExportFormat format, std::filesystem::path file,
                 std::function<void(std::string failure)> done);

 private:
  void Queue(std::function<void()> job);
  void Work();

  const std::filesystem::path libraryFile_;
  const Post post_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread worker_;  // last: starts once everything it uses exists
};

}  // namespace quillmere
