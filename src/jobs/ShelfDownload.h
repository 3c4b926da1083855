#pragma once
// One book of the shelf downloaded whole into the library, without the
// user-interface thread waiting for anything: the book's chapter index read
// from the site as the shelf's check reads it and recorded in the library as
// a check, then every chapter the library does not hold yet fetched by a
// BookDownload straight into the library file. A download stopped half-way,
// or cut off with the program, is taken up where it ended by the next one.
//
// What it says is text for the shelf: the book's row and the line under the
// list. Start, Stop, Abandon and the destructor belong to the posting
// thread, where the listener is called; nothing is delivered once the object
// is gone or the download abandoned.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jobs/ShelfCheck.h"
#include "download/BookDownload.h"
#include "library/Library.h"
#include "library/LibraryChapterSink.h"
#include "sites/BuiltInSite.h"
#include "site/Lifetime.h"

namespace quillmere {

class ShelfDownload {
 public:
  // All texts UTF-8.
  struct Ended {
    // The book's row from now on; empty when the download never learnt
    // how much of the book there is (the row stays as it was before).
    std::string row;
    std::string status;  // the line under the list
    std::string box;     // what a message box must say; empty for none
    // What became of it, for a front end that words it its own way (the
    // command line): no index from the site, an index listing no chapter,
    // an index the library could not record (nothing fetched then), or the
    // download's own end.
    enum class Result { NoIndex, EmptyIndex, NotRecorded, Finished, Stopped, Paused };
    Result result = Result::Finished;
    std::string reason;  // NoIndex: why there was none; Paused: why the download paused itself
  };
  struct Listener {
    // The book's row and the line under the list, as the download goes.
    std::function<void(const std::string& row, const std::string& status)> shown;
    // Once, last.
    std::function<void(const Ended& end)> ended;
    // Optional, as shown goes while chapters are fetched and once more with
    // the download's last count: the chapters stored by this download, the
    // index's chapters and those the library held before it.
    std::function<void(const DownloadProgress& progress, int bookChapters, int hadBefore)> counted = {};
  };

  // connections: chapters fetched at once (DownloadConnections). library,
  // budget and post's thread outlive this object.
  ShelfDownload(Library& library, int connections, HostBudget& budget, Post post,
                std::string agent);
  ~ShelfDownload();
  ShelfDownload(const ShelfDownload&) = delete;
  ShelfDownload& operator=(const ShelfDownload&) = delete;

  // Downloads what the library lacks of book (its address); title as the
  // messages name it; indexAddress as FetchSiteIndex's; site: what its
  // pages are read with, which must outlive the download. Only while not
  // Busy.
  void Start(const std::string& book, const std::string& title, Listener listener,
             const std::string& indexAddress = {}, const Site& site = BuiltInPages());
  // Ends the download; the chapters under way stay missing. ended follows
  // at once before the chapters have started, otherwise as soon as the
  // requests under way are cancelled.
  void Stop();
  // Ends the download at once and tells nothing more: for a listener that
  // is going (the shelf window closing). The chapters under way stay
  // missing, as with Stop.
  void Abandon();
  // From Start until ended has been called.
  bool Busy() const { return phase_ != Phase::Idle; }
  // Busy, and Stop called: ended is on its way.
  bool Stopping() const { return stopping_; }
  // The book being downloaded, while Busy.
  const std::string& Book() const { return book_; }

 private:
  enum class Phase { Idle, Preparing, Fetching };

  void Indexed(std::optional<SiteIndex> index, const std::string& failure);
  void Recorded(std::int64_t count);
  void Missing(std::vector<ChapterRow> missing);
  void Progressed(const DownloadProgress& progress);
  void Finished(const DownloadOutcome& outcome);
  void End(Ended end);
  std::string StatusLine(const DownloadProgress& progress) const;
  int BookChapters() const { return static_cast<int>(index_.size()); }

  Library& library_;
  const int connections_;
  HostBudget& budget_;
  const Post post_;
  const std::string agent_;

  Phase phase_ = Phase::Idle;
  bool stopping_ = false;
  std::string book_, title_;
  const Site* site_ = &BuiltInPages();
  Listener listener_;
  std::vector<ChapterRow> index_;
  int hadBefore_ = 0;  // chapters of the index the library held when the download started
  // The download under way: the answers for one that has ended, or for an
  // object that is gone, are dropped.
  Lifetime underWay_;

  BackgroundFetcher fetcher_;
  std::unique_ptr<LibraryChapterSink> sink_;
  std::unique_ptr<BookDownload> download_;  // last: stopped before the sink goes
};

}  // namespace quillmere
