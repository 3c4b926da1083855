#pragma once
// The blanks around a value, which are no part of it. Each source has its
// own: a file's or a header's line, and what a person types.
#include <span>
#include <string_view>

namespace quillmere {

// Around a value on a line of a file or an HTTP header: spaces, tabs, and
// the line end (the CR of a file saved on Windows among it).
inline constexpr std::string_view LineBlanks[] = {" ", "\t", "\r", "\n"};

// Around an address in a page's markup: the blanks HTML itself skips.
inline constexpr std::string_view HtmlBlanks[] = {" ", "\t", "\n", "\r", "\f"};

// Around words a person types: spaces, tabs, and the ideographic space a
// Chinese input method types.
inline constexpr std::string_view TypedBlanks[] = {" ", "\t", "\xE3\x80\x80"};

// text without any of blanks at either end. Total.
std::string_view Trim(std::string_view text, std::span<const std::string_view> blanks = LineBlanks);

}  // namespace quillmere
