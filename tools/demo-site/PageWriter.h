#pragma once
// Both demo sites write their pages in UTF-8 line by line; each chooses its
// own line end, and the built-in one sends the text on as GBK.
#include <string>
#include <string_view>
#include <utility>

#include "text/GbkText.h"

namespace quillmere::demo {

class PageWriter {
 public:
  explicit PageWriter(std::string_view lineEnd = "\r\n") : lineEnd_(lineEnd) {}

  template <class... Parts>
  void Line(const Parts&... parts) {
    (Append(parts), ...);
    text_.append(lineEnd_);
  }
  std::string Utf8() && { return std::move(text_); }
  std::string Gbk() const { return Utf8ToGbk(text_); }

 private:
  void Append(std::string_view part) { text_.append(part); }
  void Append(int number) { text_.append(std::to_string(number)); }
  std::string lineEnd_;
  std::string text_;
};

}  // namespace quillmere::demo
