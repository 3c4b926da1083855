#pragma once
// A shelf view that keeps what the commands show it, row by row, and every
// line and box, for the tests to read. The selection is the commands': a
// test selects a row as the user would, through ShelfCommands::RowSelected.
#include <functional>
#include <string>
#include <vector>

#include "commands/ShelfCommands.h"

namespace quillmere::testing {

class RecordingShelfView : public ShelfView {
 public:
  std::vector<ShelfBook> books;
  std::vector<std::string> marks, downloads;
  std::vector<std::string> progress, downloadStatus;
  std::vector<std::string> questions, messages;
  int selected = -1;  // as the commands last selected it
  bool answer = false;
  bool bookCommands = true;
  // The questions about a book with downloaded chapters, and their answer.
  std::vector<std::string> removeQuestions;
  RemoveAnswer removeAnswer = RemoveAnswer::Cancel;
  int readingWindows = 0;
  int showings = 0;

  void ShowRows(const std::vector<ShelfRow>& rows) override {
    ++showings;
    books.clear();
    marks.clear();
    downloads.clear();
    for (const ShelfRow& row : rows) {
      books.push_back(row.book);
      marks.push_back(row.mark.text);
      downloads.push_back(row.download);
    }
  }
  void ShowRow(std::size_t row, const ShelfRow& shown) override {
    books.at(row) = shown.book;
    marks.at(row) = shown.mark.text;
    downloads.at(row) = shown.download;
  }
  void ShowProgress(const std::string& text) override { progress.push_back(text); }
  void ShowDownloadStatus(const std::string& text) override { downloadStatus.push_back(text); }
  void SelectRow(int row) override { selected = row; }
  void EnableBookCommands(bool enabled) override { bookCommands = enabled; }
  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    return answer;
  }
  RemoveAnswer AskRemove(const std::string& text) override {
    removeQuestions.push_back(text);
    return removeAnswer;
  }
  void Message(const std::string& text, BoxIcon) override { messages.push_back(text); }
  void RunReadingWindow() override { ++readingWindows; }
  void RunFullTextSearch() override {
    ++searchWindows;
    if (whileSearching) whileSearching();
  }
  int searchWindows = 0;
  std::function<void()> whileSearching;  // what the user does in the search window
};

}  // namespace quillmere::testing
