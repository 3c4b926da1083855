#pragma once
// Text read off a rules site's page in the program's own byte form, the
// form the built-in site's pages come in: GB18030 (GBK where the character
// is in GBK), decoded to be shown by GbkToUtf8 and then DecodeHtmlEntities.
// A '&' is written "&amp;", so that the second step gives back the '&'
// instead of reading the text after it as a character reference.
#include <string>
#include <string_view>

namespace quillmere {

std::string ProgramText(std::string_view utf8);

// The same, with the "\n" between lines written CR LF, as the built-in
// site's chapter texts have them.
std::string ProgramLines(std::string_view utf8);

}  // namespace quillmere
