#pragma once
// What the catalogue window's page edit may hold.
#include <optional>
#include <string_view>

namespace quillmere {

// Optional blanks or tabs, an optional sign, digits, optional blanks or
// tabs, nothing else, and the value must fit an int. nullopt for anything
// else, the empty text included.
std::optional<int> ParsePageNumber(std::string_view text);

}  // namespace quillmere
