#pragma once
// Page bytes become display text here and only here; nothing shown is ever
// turned back into bytes. Character references are shown as what they stand
// for ("&nbsp;" as a no-break space, "&amp;" as "&"): the bytes the commands
// keep, write and fetch stay as the site sent them.
#include <string_view>

#include <wx/string.h>

#include "text/GbkText.h"
#include "text/HtmlEntities.h"

namespace quillmere {

inline wxString ToDisplay(std::string_view gbk) { return wxString::FromUTF8(DecodeHtmlEntities(GbkToUtf8(gbk))); }

}  // namespace quillmere
