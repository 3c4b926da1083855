#pragma once
// Text put into the XML files of an EPUB. XHTML in an EPUB declares no named
// entities, so the text goes in as characters: only the characters XML gives
// a meaning to are written as the references every XML parser knows.
#include <string>
#include <string_view>

namespace quillmere {

// UTF-8 text as character data or as an attribute value in double quotes of
// an XML 1.0 document: '&', '<', '>' and '"' escaped, and only the text
// characters kept (TextCharactersOnly: no control character XML 1.0 refuses,
// no noncharacter, U+FFFD for a byte that is not well-formed UTF-8). Total.
std::string XmlEscaped(std::string_view utf8);

}  // namespace quillmere
