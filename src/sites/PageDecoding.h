#pragma once
// A page of a site a rules file describes, in UTF-8 for the HTML parser.
// The file's charset wins; a file without one leaves it to the page, as a
// browser does: its byte order mark, its <meta> charset, the HTTP header,
// and else UTF-8. A charset named that the program does not read is passed
// over for the next way of knowing.
#include <string>
#include <string_view>

namespace quillmere {

// The page decoded leniently (a byte that is no character becomes U+FFFD),
// without its byte order mark and without the control characters that are
// no text (NUL among them, which would end libxml2's reading).
std::string PageToUtf8(std::string_view rulesCharset, std::string_view bytes, std::string_view contentType);

}  // namespace quillmere
