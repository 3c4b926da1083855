#pragma once
// The light pane shows a page it fetched itself, so it must decode the bytes
// itself: wxHtmlWindow never sees the HTTP header, and the ad pages, like the
// site, are mostly GBK.
#include <string>
#include <string_view>

#include <wx/string.h>

namespace quillmere {

// The charset the page declares in its markup ("charset=..." in a <meta>),
// lower-cased; empty when it declares none.
std::string DeclaredCharset(std::string_view page);

// gbk, gb2312 and gb18030 (and their aliases) decode as GBK; anything else,
// or nothing declared, as UTF-8. Neither ever gives up on a bad byte.
wxString DecodeAdPage(std::string_view page);

}  // namespace quillmere
