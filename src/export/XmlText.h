#pragma once
// Text put into the XML files of an EPUB. XHTML in an EPUB declares no named
// entities, so the text goes in as characters: only the characters XML gives
// a meaning to are written as the references every XML parser knows.
#include <string>
#include <string_view>

namespace quillmere {

// UTF-8 text as character data or as an attribute value in double quotes of
// an XML 1.0 document: '&', '<', '>' and '"' escaped; a character XML 1.0
// does not allow (the C0 controls other than tab, CR and LF; U+FFFE and
// U+FFFF) and a byte that is not part of well-formed UTF-8 each become
// U+FFFD. Total.
std::string XmlEscaped(std::string_view utf8);

}  // namespace quillmere
