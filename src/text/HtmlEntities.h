#pragma once
// The site's chapter and book texts write some characters as HTML character
// references (&nbsp; &amp; &#8230; ...). They are replaced only to show the
// text, read the way a browser reads them in the text of a page.
#include <span>
#include <string>
#include <string_view>

namespace quillmere {

// One named reference: the name as written after '&' (ending in ';', or
// without it for the old names browsers also accept bare, such as "amp") and
// the UTF-8 text it stands for (one code point, or two for a few names).
struct HtmlEntity {
  std::string_view name;
  std::string_view text;
};

// Every HTML named reference, sorted by name in byte order.
std::span<const HtmlEntity> HtmlNamedEntities();

// Replaces each character reference in UTF-8 text by the UTF-8 text it stands
// for, and keeps everything else byte for byte ("&", "&unknown;", "& nbsp;").
//  - Named: the longest name in the table that starts right after the '&'
//    ("&notit;" is U+00AC then "it;", as "not" is one of the bare names).
//  - Numeric: "&#" decimal digits or "&#x"/"&#X" hex digits, ';' optional.
//    0, surrogates and anything past U+10FFFF (however many digits) become
//    U+FFFD; 0x80-0x9F are read as windows-1252, as browsers do.
// Total and linear: any bytes in, at most 6/5 of the input's length out.
std::string DecodeHtmlEntities(std::string_view utf8);

}  // namespace quillmere
