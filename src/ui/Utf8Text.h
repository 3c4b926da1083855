#pragma once
// The program's own texts (messages, captions, settings) are written in UTF-8
// in the sources; page bytes go through ToDisplay instead.
#include <string_view>

#include <wx/string.h>

namespace quillmere {

inline wxString Utf8Text(std::string_view utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }

}  // namespace quillmere
