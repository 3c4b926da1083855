#include "library/LibraryChapterSink.h"

#include <algorithm>
#include <utility>

#include "library/ChapterTexts.h"
#include "pages/SuspectChapter.h"

namespace quillmere {

LibraryChapterSink::LibraryChapterSink(std::filesystem::path file, std::string book,
                                       const std::vector<ChapterRow>& index)
    : file_(std::move(file)), book_(std::move(book)) {
  for (std::size_t position = 0; position < index.size(); ++position)
    positions_.emplace(index[position].address, static_cast<std::int64_t>(position));
}

LibraryChapterSink::~LibraryChapterSink() = default;

std::optional<std::string> LibraryChapterSink::StoreText(const ChapterRow& chapter, std::string_view text, bool suspect) {
  return Store(chapter, text, suspect);
}

std::optional<std::string> LibraryChapterSink::StoreMissing(const ChapterRow& chapter) {
  return Store(chapter, std::nullopt, false);
}

void LibraryChapterSink::OpenStore() {
  if (!store_) store_ = std::make_unique<LibraryStore>(file_);
}

// A library that cannot be read judges by the phrases alone; the chapter's
// store says why it cannot be used.
std::int64_t LibraryChapterSink::MedianLength() {
  try {
    OpenStore();
    if (!lengths_) lengths_ = TrustedLengths(store_->Db(), book_);
    return quillmere::MedianLength(*lengths_);
  } catch (const LibraryError&) {
    return 0;
  }
}

std::optional<std::string> LibraryChapterSink::Store(const ChapterRow& chapter, std::optional<std::string_view> text,
                                                     bool suspect) {
  try {
    OpenStore();
    const auto position = positions_.find(chapter.address);
    const ChapterKept kept = StoreChapterText(store_->Db(), book_, chapter,
                                              position == positions_.end() ? -1 : position->second, text, LibraryNow(),
                                              suspect);
    if (kept == ChapterKept::Changed) ++changed_;
    if (lengths_ && text && !suspect && kept == ChapterKept::Added) {
      const std::int64_t length = ChapterTextLength(*text);
      lengths_->insert(std::upper_bound(lengths_->begin(), lengths_->end(), length), length);
    }
    return std::nullopt;
  } catch (const LibraryError& error) {
    return std::string(error.what());
  }
}

}  // namespace quillmere
