#pragma once
// Keeps a download's chapters in the library file, each chapter in a
// transaction of its own. It runs on the download's threads, through a
// connection of its own (the file takes several, in turn), so that neither
// the user-interface thread nor the library's thread waits for a download.
#include <cstdint>
#include <filesystem>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "download/ChapterSink.h"
#include "library/LibraryStore.h"

namespace quillmere {

class LibraryChapterSink : public ChapterSink {
 public:
  // book: its address, on the shelf; index: its chapter index, which gives
  // each chapter its position.
  LibraryChapterSink(std::filesystem::path file, std::string book, const std::vector<ChapterRow>& index);
  ~LibraryChapterSink() override;

  std::optional<std::string> StoreText(const ChapterRow& chapter, std::string_view text, bool suspect) override;
  std::optional<std::string> StoreMissing(const ChapterRow& chapter) override;
  std::int64_t MedianLength() override;

  // The chapters whose trusted text was replaced by a text the site changed
  // since; read once the download has ended.
  int Changed() const { return changed_; }

 private:
  std::optional<std::string> Store(const ChapterRow& chapter, std::optional<std::string_view> text, bool suspect);
  void OpenStore();

  const std::filesystem::path file_;
  const std::string book_;
  std::unordered_map<std::string, std::int64_t> positions_;
  std::unique_ptr<LibraryStore> store_;  // opened with the first chapter, off the user-interface thread
  // The trusted lengths of the book, shortest first, once read from the
  // file; each trusted text added joins them (a changed one stands in for
  // the one it replaced).
  std::optional<std::vector<std::int64_t>> lengths_;
  std::atomic<int> changed_{0};
};

}  // namespace quillmere
