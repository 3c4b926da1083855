#pragma once
// 导出 EPUB and 导出 TXT in the bookshelf window, apart from the window:
// the book is read from the library and written by the session's export
// worker (a book of 3,000 chapters takes seconds), so the window stays
// responsive; the window asks the user through ShelfExportView. Only what
// the library holds is written: downloading is 下载全书's.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "commands/BoxIcon.h"
#include "export/ExportFormat.h"
#include "export/ExportedBook.h"
#include "jobs/ExportWorker.h"
#include "library/LibraryStore.h"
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
  // object belongs to the thread the worker posts its answers to; the
  // worker outlives it. Once the object is gone, a write under way still
  // ends (no half-written file) and nothing of it is told.
  ShelfExport(ShelfExportView& view, ExportWorker& worker, std::filesystem::path folder);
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
  void Offer(const ShelfBook& shelved, ExportFormat format, std::shared_ptr<const ExportedBook> book);
  void Fail(const std::string& why);

  ShelfExportView& view_;
  ExportWorker& worker_;
  const std::filesystem::path folder_;
  bool busy_ = false;
  // The worker's answers reach no export that is gone.
  Lifetime lifetime_;
};

}  // namespace quillmere
