#pragma once
// A site's base address: the scheme and host every list, search and chapter
// address of the site is built on. The settings file and the rules files
// both name one, and both must refuse the same mistakes.
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// "http://" or "https://" (any case) followed by a host, with an optional
// port, and at most one trailing slash, which is dropped. nullopt for
// anything else: a path, a query, blanks or an empty host would all make
// the list addresses point somewhere the user never meant.
std::optional<std::string> NormaliseBase(std::string_view text);

}  // namespace quillmere
