#pragma once
// Page bytes become display text here and only here; nothing shown is ever
// turned back into bytes. In text and titles character references are shown
// as what they stand for ("&nbsp;" as a no-break space, "&amp;" as "&");
// addresses are shown as the site wrote them ("?a=1&copy=2" keeps its
// "&copy"). The bytes the commands keep, write and fetch stay as the site
// sent them.
#include <string>
#include <string_view>

#include <wx/string.h>

#include "text/GbkText.h"
#include "text/HtmlEntities.h"

namespace quillmere {

// The display text in UTF-8, for a control that takes it so.
inline std::string ToDisplayUtf8(std::string_view gbk) { return DecodeHtmlEntities(GbkToUtf8(gbk)); }

inline wxString ToDisplay(std::string_view gbk) { return wxString::FromUTF8(ToDisplayUtf8(gbk)); }

inline wxString AddressToDisplay(std::string_view gbk) { return wxString::FromUTF8(GbkToUtf8(gbk)); }

}  // namespace quillmere
