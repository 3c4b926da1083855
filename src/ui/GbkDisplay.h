#pragma once
// Page bytes become display text here and only here; nothing shown is ever
// turned back into bytes.
#include <string_view>

#include <wx/string.h>

#include "site/GbkText.h"

namespace quillmere {

inline wxString ToDisplay(std::string_view gbk) { return wxString::FromUTF8(GbkToUtf8(gbk)); }

}  // namespace quillmere
