#include "site/BuiltInSettings.h"

#include "site/Settings.h"

namespace quillmere {

Settings BuiltInSettings() {
  return Settings{builtin::SiteBase, builtin::AdBase, builtin::ContactNumber, builtin::ContactMail, DefaultTextSize};
}

}  // namespace quillmere
