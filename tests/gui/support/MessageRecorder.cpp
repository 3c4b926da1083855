#include "gui/support/MessageRecorder.h"

namespace quillmere::testing {

MessageRecorder::MessageRecorder() {
  SetMessageBoxSink([this](const ShownBox& box) {
    boxes_.push_back(box);
    return box.buttons.empty() ? int{yes_} : button_;
  });
}

MessageRecorder::~MessageRecorder() { SetMessageBoxSink({}); }

std::vector<std::string> MessageRecorder::Texts() const {
  std::vector<std::string> texts;
  for (const ShownBox& box : boxes_) texts.push_back(box.text.utf8_string());
  return texts;
}

}  // namespace quillmere::testing
