#include "userfiles/BuiltInSettings.h"

#include "userfiles/Settings.h"

namespace quillmere {

Settings BuiltInSettings() {
  return Settings{builtin::SiteBase, builtin::AdBase, builtin::ContactNumber, builtin::ContactMail, DefaultTextSize};
}

}  // namespace quillmere
