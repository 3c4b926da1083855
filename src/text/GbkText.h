#pragma once
// The site's pages stay GBK bytes end to end; text is decoded only to be shown.
#include <string>
#include <string_view>

namespace quillmere {

// As browsers decode a page labelled GBK (the WHATWG gb18030 decoder):
// byte 0x80 is the euro sign, A3A0 the ideographic space, and a byte that
// starts no valid sequence (or a sequence cut off at the end) is one U+FFFD,
// after which decoding goes on, so one bad byte never costs the rest of the
// text. GbkText.cpp lists where this differs from glibc's GB18030.
std::string GbkToUtf8(std::string_view gbk);

// For texts the program puts into GBK itself: the demo site's and the
// tests' pages, and the words typed that stand for a title a found book's
// page does not give. A byte that is not UTF-8 becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

// For what the user types and the site must read: every character as GBK
// holds it, or, when one is not in GBK (an emoji, a rare character), that
// first character, so the user can be told which one.
struct ExactGbk {
  std::string gbk;      // the whole text, when every character fits
  std::string lacking;  // otherwise the first character that does not (UTF-8; a byte that is no UTF-8 alone)
};
ExactGbk Utf8ToGbkExactly(std::string_view utf8);

}  // namespace quillmere
