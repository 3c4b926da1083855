#include "library/LibraryChapterSink.h"

#include <utility>

#include "library/ChapterTexts.h"

namespace quillmere {

LibraryChapterSink::LibraryChapterSink(std::filesystem::path file, std::string book,
                                       const std::vector<ChapterRow>& index)
    : file_(std::move(file)), book_(std::move(book)) {
  for (std::size_t position = 0; position < index.size(); ++position)
    positions_.emplace(index[position].address, static_cast<std::int64_t>(position));
}

LibraryChapterSink::~LibraryChapterSink() = default;

std::optional<std::string> LibraryChapterSink::StoreText(const ChapterRow& chapter, std::string_view text) {
  return Store(chapter, text);
}

std::optional<std::string> LibraryChapterSink::StoreMissing(const ChapterRow& chapter) {
  return Store(chapter, std::nullopt);
}

std::optional<std::string> LibraryChapterSink::Store(const ChapterRow& chapter, std::optional<std::string_view> text) {
  try {
    if (!store_) store_ = std::make_unique<LibraryStore>(file_);
    const auto position = positions_.find(chapter.address);
    StoreChapterText(store_->Db(), book_, chapter, position == positions_.end() ? -1 : position->second, text,
                     LibraryNow());
    return std::nullopt;
  } catch (const LibraryError& error) {
    return std::string(error.what());
  }
}

}  // namespace quillmere
