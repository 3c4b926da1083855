#pragma once
// The texts that carry the author's contact settings, in UTF-8.
#include <string>

#include "userfiles/Settings.h"

namespace quillmere {

// The catalogue window's 联系作者 button.
std::string ContactMessage(const Settings& settings);
// The catalogue window's 广告合作 menu command.
std::string AdvertisingContactMessage(const Settings& settings);
// The notice beside the reading window's ad panes.
std::string AdvertisingNotice(const Settings& settings);

}  // namespace quillmere
