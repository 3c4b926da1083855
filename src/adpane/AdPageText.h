#pragma once
// The light pane shows a page it fetched itself, so it must decode the bytes
// itself: wxHtmlWindow never sees the HTTP header, and the ad pages, like the
// site, are mostly GBK.
#include <string_view>

#include <wx/string.h>

namespace quillmere {

// A page that declares a GBK charset (text/DeclaredCharset.h) decodes as
// GBK; anything else, or nothing declared, as UTF-8. Neither ever gives up on
// a bad byte.
wxString DecodeAdPage(std::string_view page);

}  // namespace quillmere
