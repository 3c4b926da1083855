#include "jobs/ExportWorker.h"

#include "export/BookFromLibrary.h"
#include "library/LibraryStore.h"

namespace quillmere {

ExportWorker::ExportWorker(std::filesystem::path libraryFile, Post post)
    : libraryFile_(std::move(libraryFile)), post_(std::move(post)), worker_([this] { Work(); }) {}

ExportWorker::~ExportWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void ExportWorker::Queue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ExportWorker::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with everything done
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

void ExportWorker::ReadBook(std::string book, std::function<void(Read)> done) {
  Queue([this, book = std::move(book), done = std::move(done)] {
    Read read;
    try {
      LibraryStore store(libraryFile_);
      if (std::optional<ExportedBook> found = BookFromLibrary(store, book))
        read.book = std::make_shared<const ExportedBook>(std::move(*found));
    } catch (const LibraryError& error) {
      read.failure = error.what();
    }
    post_([done, read = std::move(read)] { done(read); });
  });
}

void ExportWorker::WriteBook(std::shared_ptr<const ExportedBook> book, ExportFormat format, std::filesystem::path file,
                             std::function<void(std::string failure)> done) {
  Queue([this, book = std::move(book), format, file = std::move(file), done = std::move(done)] {
    std::string failure;
    try {
      ExportAs(format, *book, file);
    } catch (const ExportError& error) {
      failure = error.what();
    }
    post_([done, failure = std::move(failure)] { done(failure); });
  });
}

}  // namespace quillmere
