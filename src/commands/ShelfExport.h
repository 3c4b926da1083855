#pragma once
// 导出 EPUB and 导出 TXT in the bookshelf window, apart from the window:
// the book is read from the library and written on a thread of its own (a
// book of 3,000 chapters takes seconds), so the window stays responsive;
// the window asks the user through ShelfExportView. Only what the library
// holds is written: downloading is 下载全书's.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "commands/BoxIcon.h"
#include "export/ExportFormat.h"
#include "export/ExportedBook.h"
#include "library/LibraryStore.h"
#include "site/BackgroundFetcher.h"
#include "site/Lifetime.h"

namespace quillmere {

class ShelfExportView {
 public:
  virtual ~ShelfExportView() = default;
  // A save-file dialog offering file (its folder and name), which asks
  // before replacing a file; the file chosen, nullopt when cancelled.
  virtual std::optional<std::filesystem::path> ChooseExportFile(const std::filesystem::path& file,
                                                                ExportFormat format) = 0;
  // A yes/no box owned by the window; text in UTF-8. True for yes.
  virtual bool Confirm(const std::string& text) = 0;
  virtual void Message(const std::string& text, BoxIcon icon = BoxIcon::None) = 0;
};

// The file a book is offered as: its title (decoded, without the characters
// a file name cannot hold) and the format's extension, in folder.
std::filesystem::path SuggestedExportFile(const ShelfBook& book, ExportFormat format, const std::filesystem::path& folder);

class ShelfExport {
 public:
  // folder: where the save dialog starts (the user's documents). The
  // object and everything but the worker belong to the user-interface
  // thread, where post runs the answers.
  ShelfExport(ShelfExportView& view, std::filesystem::path libraryFile, std::filesystem::path folder,
              BackgroundFetcher::Post post);
  // Waits for a write under way (seconds at most); nothing is told after.
  ~ShelfExport();
  ShelfExport(const ShelfExport&) = delete;
  ShelfExport& operator=(const ShelfExport&) = delete;

  // The book (the one selected; nullopt when none is) read from the library;
  // when chapters are not downloaded, the user is asked whether to write
  // what is; then a file is chosen, written, and where it went (or why it
  // could not be written) told.
  void Export(const std::optional<ShelfBook>& book, ExportFormat format);
  // From Export until its last box.
  bool Busy() const { return busy_; }

 private:
  void Read(ShelfBook book, ExportFormat format);
  void Offer(const ShelfBook& shelved, ExportFormat format, std::shared_ptr<ExportedBook> book);
  void Write(std::shared_ptr<ExportedBook> book, ExportFormat format, std::filesystem::path file);
  // Runs job on the worker, then its answer on this thread unless this
  // object is gone by then.
  void OffThread(std::function<std::function<void()>()> job);
  void Fail(const std::string& why);

  ShelfExportView& view_;
  const std::filesystem::path libraryFile_, folder_;
  const BackgroundFetcher::Post post_;
  Lifetime lifetime_;
  bool busy_ = false;
  std::thread worker_;
};

}  // namespace quillmere
