#pragma once
// What follows the shelf's check of a book it finds updated: the last
// chapters downloaded of it are read again, since sites put up a placeholder
// for a chapter and the real text hours later, and a reader that kept the
// first copy would keep the placeholder for ever. A chapter whose text has
// changed, and looks like a chapter, replaces the one kept (whose length
// the record keeps); a suspect page or a page without a text replaces
// nothing. One book at a time, one request at a time, each within the
// politeness budget, through a BookDownload of those chapters into the
// library.
//
// Everything here belongs to the posting thread, where the listener is
// called; nothing is told once the object is gone or stopped.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "download/BookDownload.h"
#include "jobs/SiteIndexRead.h"
#include "library/Library.h"
#include "library/LibraryChapterSink.h"
#include "site/Lifetime.h"

namespace quillmere {

class ChapterReread {
 public:
  // Chapters read again of a book found updated: the last ones downloaded.
  static constexpr int Chapters = 3;

  // The book whose chapters were read again, and how many of them the site
  // had changed.
  using Reread = std::function<void(const std::string& book, int changed)>;

  // library, budget and post's thread outlive this object.
  ChapterReread(Library& library, HostBudget& budget, Post post, std::string agent);
  ~ChapterReread();
  ChapterReread(const ChapterReread&) = delete;
  ChapterReread& operator=(const ChapterReread&) = delete;

  // The index of book the site has now, as a check read it: when it shows
  // the book updated since the last look (ChaptersToReread), its last
  // chapters downloaded are read again after the books before it.
  void Consider(const std::string& book, const SiteIndex& index);
  // Tells listener of each book read again from now on; one listener at a
  // time (empty for none).
  void Listen(Reread listener) { listener_ = std::move(listener); }
  // Drops the books waiting and stops the one being read: its chapters
  // under way stay as they were kept.
  void Stop();
  // From Consider until every book it brought has been read again.
  bool Busy() const { return considering_ > 0 || !waiting_.empty() || download_ != nullptr; }

 private:
  struct Waiting {
    std::string book;
    std::vector<ChapterRow> index, chapters;
    const Site* site = nullptr;
  };
  void Next();
  void Ended(const std::string& book);

  Library& library_;
  HostBudget& budget_;
  const Post post_;
  const std::string agent_;
  Reread listener_;
  int considering_ = 0;  // library reads of Consider not answered yet
  std::deque<Waiting> waiting_;
  // The answers of the books considered and the book being read: none
  // reaches a stopped or gone object.
  Lifetime round_;
  std::unique_ptr<LibraryChapterSink> sink_;
  std::unique_ptr<BookDownload> download_;  // last: stopped before the sink goes
};

}  // namespace quillmere
