#pragma once
// Puts page text into a text control without holding the user-interface
// thread for long. A chapter of a megabyte takes about ten milliseconds to
// decode for display and nearly as long to set, on a quiet two-core machine
// (several times that under load); a text that long is decoded a slice at a
// time, one slice each time the toolkit is idle, and set whole once every
// slice is done, so the control never shows a part. Setting it is the one
// step that cannot be sliced: the control's text is one GTK buffer, and the
// text goes into it in the UTF-8 it was decoded to. A shorter text is
// decoded and set at once.
#include <cstddef>
#include <functional>
#include <string>

#include <wx/event.h>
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
  std::string shown_;        // what they decode to, in UTF-8, with bare line feeds
  std::function<void()> then_;
};

}  // namespace quillmere
