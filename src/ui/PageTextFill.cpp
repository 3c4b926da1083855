#include "ui/PageTextFill.h"

#include <string_view>
#include <utility>

#include "ui/GbkDisplay.h"
#include "ui/TextView.h"

namespace quillmere {
namespace {

// About five milliseconds of decoding on a slow machine.
constexpr std::size_t SliceBytes = 128 * 1024;

}  // namespace

PageTextFill::PageTextFill(wxTextCtrl& control) : control_(control) {
  control_.Bind(wxEVT_IDLE, &PageTextFill::OnIdle, this);
}

PageTextFill::~PageTextFill() { control_.Unbind(wxEVT_IDLE, &PageTextFill::OnIdle, this); }

void PageTextFill::Show(std::string gbk, std::function<void()> shown) {
  gbk_ = std::move(gbk);
  then_ = std::move(shown);
  decoded_ = 0;
  shown_.clear();
  if (gbk_.size() <= SliceBytes) DecodeSlice();
}

// A slice ends after a line feed: that byte is never part of a GBK
// character, of a CR LF pair or of a character reference, so each slice
// decodes on its own. Once the last one is done the text is set, in the
// UTF-8 it was decoded to.
void PageTextFill::DecodeSlice() {
  const std::size_t lineEnd = gbk_.find('\n', decoded_ + SliceBytes);
  const std::size_t end = lineEnd == std::string::npos ? gbk_.size() : lineEnd + 1;
  const std::string slice = ToDisplayUtf8(std::string_view(gbk_).substr(decoded_, end - decoded_));
  std::size_t from = 0;
  for (std::size_t cr; (cr = slice.find("\r\n", from)) != std::string::npos; from = cr + 1)
    shown_.append(slice, from, cr - from);
  shown_.append(slice, from);
  decoded_ = end;
  if (decoded_ < gbk_.size()) return;
  ChangeValueUtf8(control_, shown_);
  gbk_ = std::string();
  shown_ = std::string();
  if (auto then = std::move(then_)) then();
}

void PageTextFill::OnIdle(wxIdleEvent& event) {
  event.Skip();
  if (gbk_.empty()) return;
  DecodeSlice();
  if (!gbk_.empty()) event.RequestMore();
}

}  // namespace quillmere
