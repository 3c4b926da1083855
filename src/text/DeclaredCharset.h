#pragma once
// The charset a page declares in its own markup: the light ad pane decodes
// by it, and the site check tells a page that is no longer GBK by it.
#include <string>
#include <string_view>

namespace quillmere {

// "charset=..." in a <meta>, lower-cased; empty when the page declares none.
std::string DeclaredCharset(std::string_view page);

// gbk, gb2312 and gb18030 and their aliases: the charsets the reader's GBK
// decoding reads.
bool IsGbkCharset(std::string_view charset);

}  // namespace quillmere
