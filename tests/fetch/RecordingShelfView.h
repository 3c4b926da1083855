#pragma once
// A shelf view that keeps what the commands show it, row by row, and every
// line and box, for the tests to read.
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
  int selected = -1;
  bool answer = false;
  bool bookCommands = true;
  // The questions about a book with downloaded chapters, and their answer.
  std::vector<std::string> removeQuestions;
  RemoveAnswer removeAnswer = RemoveAnswer::Cancel;
  int readingWindows = 0;
  int showings = 0;

  void ShowBooks(const std::vector<ShelfBook>& shown) override {
    ++showings;
    books = shown;
    marks.assign(shown.size(), "");
    downloads.assign(shown.size(), "");
  }
  void ShowRow(std::size_t row, const ShelfBook& book, const std::string& mark) override {
    books.at(row) = book;
    marks.at(row) = mark;
  }
  void ShowProgress(const std::string& text) override { progress.push_back(text); }
  void ShowDownload(std::size_t row, const std::string& text) override { downloads.at(row) = text; }
  void ShowDownloadStatus(const std::string& text) override { downloadStatus.push_back(text); }
  int SelectedRow() const override { return selected; }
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
