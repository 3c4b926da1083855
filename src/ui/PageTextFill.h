#pragma once
// Puts page text into a text control without holding the user-interface
// thread for long. Decoding a chapter of a megabyte for display and setting
// it takes about fifty milliseconds at once; a text that long is decoded a
// slice at a time, one slice each time the toolkit is idle, and set whole
// once every slice is done, so the control never shows a part. A shorter
// text is decoded and set at once.
#include <cstddef>
#include <functional>
#include <string>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/textctrl.h>

namespace quillmere {

class PageTextFill {
 public:
  // control must outlive this object.
  explicit PageTextFill(wxTextCtrl& control);
  ~PageTextFill();
  PageTextFill(const PageTextFill&) = delete;
  PageTextFill& operator=(const PageTextFill&) = delete;

  // gbk: page bytes with CR LF line ends, shown decoded with bare line
  // feeds; then shown runs. A text still being decoded is dropped, with
  // its shown.
  void Show(std::string gbk, std::function<void()> shown = {});
  // Whether a text is still being decoded: the control shows the one before.
  bool Pending() const { return !gbk_.empty(); }

 private:
  void DecodeSlice();
  void OnIdle(wxIdleEvent& event);

  wxTextCtrl& control_;
  std::string gbk_;          // the text being decoded; empty when none is
  std::size_t decoded_ = 0;  // bytes of gbk_ decoded so far
  wxString shown_;           // what they decode to
  std::function<void()> then_;
};

}  // namespace quillmere
