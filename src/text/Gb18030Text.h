#pragma once
// Text that comes to the program in another charset (a site a rules file
// describes serves UTF-8 or Big5) is kept in the same bytes as the built-in
// site's pages, so that everything after it reads one form. GBK cannot hold
// every character; GB18030, which GbkToUtf8 also reads, can.
#include <string>
#include <string_view>

namespace quillmere {

// GB18030 bytes of which GbkToUtf8 gives back the text exactly: GBK's own
// two-byte code for every character that has one, a four-byte code for the
// rest. The few private-use characters no code decodes to (U+E5E5, as
// browsers read A3A0 as the ideographic space, and the 18 whose codes glibc
// reads as the characters GB18030-2022 gave them to) and every byte that is
// not part of well-formed UTF-8 become the code of U+FFFD. Total.
std::string Utf8ToGb18030(std::string_view utf8);

}  // namespace quillmere
