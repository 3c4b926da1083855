#include "commands/FullTextSearchCommands.h"

#include "commands/BookOpening.h"

namespace quillmere {

void FullTextSearchCommands::Search(const std::string& words) {
  ++round_;
  hits_.clear();
  books_.clear();
  selected_ = -1;
  view_.ShowHits(hits_);
  if (SplitWords(words).empty()) {
    searching_ = false;
    view_.ShowStatus("请输入要搜索的字词");
    return;
  }
  searching_ = true;
  view_.ShowStatus("正在搜索…");
  library_.SearchChapters(words, MostSearchHits,
                          lifetime_.Guard([this, words, asked = round_](FoundChapters found) {
                            if (asked == round_) Show(words, std::move(found));
                          }));
}

void FullTextSearchCommands::Show(const std::string& words, FoundChapters found) {
  searching_ = false;
  hits_ = std::move(found.hits);
  books_ = std::move(found.books);
  view_.ShowHits(hits_);
  selected_ = hits_.empty() ? -1 : 0;
  view_.SelectRow(selected_);
  const std::string count = std::to_string(hits_.size());
  if (!found.anyDownloaded) {
    view_.ShowStatus("书库里还没有下载的章节：在书架上用“下载全书”把书下载下来，就能搜索其中的文字");
  } else if (hits_.empty()) {
    view_.ShowStatus("没有找到“" + words + "”");
  } else if (hits_.size() >= static_cast<std::size_t>(MostSearchHits)) {
    view_.ShowStatus("找到的章节多于 " + count + " 章，只列出前 " + count + " 章");
  } else {
    view_.ShowStatus("找到 " + count + " 章");
  }
}

void FullTextSearchCommands::RowSelected(int row) {
  selected_ = row >= 0 && row < static_cast<int>(hits_.size()) ? row : -1;
}

const ShelfBook* FullTextSearchCommands::SelectedBook() const {
  if (selected_ < 0) return nullptr;
  const auto found = books_.find(hits_[static_cast<std::size_t>(selected_)].bookAddress);
  return found == books_.end() ? nullptr : &found->second;
}

void FullTextSearchCommands::OpenSelectedHit() {
  if (selected_ < 0) return;
  const SearchHit hit = hits_[static_cast<std::size_t>(selected_)];
  // The library answers every hit with its book.
  OpenInReadingWindow(HandOffRow(books_.at(hit.bookAddress)), LatestChapter::MayLack,
                      {[this](const std::string& text, BoxIcon icon) { view_.Message(text, icon); },
                       [this, &hit] { view_.RunReadingWindow(hit.chapterAddress); }});
}

}  // namespace quillmere
