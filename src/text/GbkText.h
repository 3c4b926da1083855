#pragma once
// The site's pages stay GBK bytes end to end; text is decoded only to be shown.
#include <string>
#include <string_view>

namespace quillmere {

// Lenient: a byte that starts no valid GB18030 sequence (or a lead byte cut
// off at the end) becomes U+FFFD and decoding goes on, so one bad byte never
// costs the rest of the text.
std::string GbkToUtf8(std::string_view gbk);

// For texts we write ourselves (the demo site, test pages). A byte that is
// not UTF-8 becomes '?'.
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
