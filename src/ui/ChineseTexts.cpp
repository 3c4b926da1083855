#include "ui/ChineseTexts.h"

#include <clocale>
#include <cstdlib>

#include <wx/intl.h>
#include <wx/translation.h>

namespace quillmere {

// GTK's texts come through gettext, which takes the language from LANGUAGE
// before the locale, but ignores it under the C locale. zh_CN.UTF-8 is there
// where the locale was generated (scripts/setup does); C.UTF-8 is always
// there, and with LANGUAGE it finds GTK's Chinese catalogue too. wxWidgets'
// own texts come from its catalogue (Debian's wx3.2-i18n) whatever the
// locale is.
void UseChineseTexts() {
  setenv("LANGUAGE", "zh_CN", 1);
  if (!std::setlocale(LC_ALL, "zh_CN.UTF-8")) std::setlocale(LC_ALL, "C.UTF-8");
  auto* translations = new wxTranslations;
  translations->SetLanguage(wxLANGUAGE_CHINESE_SIMPLIFIED);
  translations->AddStdCatalog();
  wxTranslations::Set(translations);
}

}  // namespace quillmere
