#pragma once
// Takes the place of the real message boxes for as long as it lives and keeps
// every box the program shows, in order.
#include <string>
#include <vector>

#include "ui/MessageBoxes.h"

namespace quillmere::testing {

class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  const std::vector<ShownBox>& Boxes() const { return boxes_; }
  // The texts alone, UTF-8.
  std::vector<std::string> Texts() const;
  void Clear() { boxes_.clear(); }
  // What every later yes/no box is answered; no until said otherwise.
  void AnswerQuestions(bool yes) { yes_ = yes; }
  // The button every later box with buttons is answered with, by its place;
  // the last (cancel) until said otherwise.
  void AnswerButton(int button) { button_ = button; }

 private:
  std::vector<ShownBox> boxes_;
  bool yes_ = false;
  int button_ = 2;
};

}  // namespace quillmere::testing
