// The settings file as any bytes: it ends, a rejected file changes nothing,
// and whatever an accepted file sets is a setting the program can use.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "userfiles/Settings.h"
#include "userfiles/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const quillmere::Settings before{"http://site.example", "http://ads.example", "1", "m@example"};
  quillmere::Settings settings = before;
  const auto problem = quillmere::ApplySettingsText(content, "settings.ini", settings);
  if (problem) {
    if (problem->empty() || !(settings == before)) std::abort();
    return 0;
  }
  if (quillmere::NormaliseBase(settings.siteBase) != settings.siteBase) std::abort();
  if (quillmere::NormaliseBase(settings.adBase) != settings.adBase) std::abort();
  if (!quillmere::IsContactNumber(settings.contactNumber)) std::abort();
  return 0;
}
