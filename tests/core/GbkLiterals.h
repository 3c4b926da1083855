#pragma once
// Test pages are written in UTF-8 here and sent to the parsers as the GBK
// bytes the site serves.
#include <string>
#include <string_view>

#include "text/GbkText.h"

namespace quillmere::testing {

inline std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

}  // namespace quillmere::testing
