#include "adpane/AdPageText.h"

#include <wx/strconv.h>

#include "text/DeclaredCharset.h"
#include "text/GbkText.h"

namespace quillmere {

wxString DecodeAdPage(std::string_view page) {
  if (IsGbkCharset(DeclaredCharset(page))) return wxString::FromUTF8(GbkToUtf8(page));
  // A stray byte that is not UTF-8 shows as an escape instead of emptying
  // the whole page, which is what the strict conversion would do.
  const wxMBConvUTF8 lenient(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
  return wxString(page.data(), lenient, page.size());
}

}  // namespace quillmere
