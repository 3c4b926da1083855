#pragma once
// Addresses taken from the site's pages can hold blanks and raw GBK bytes (a
// chapter file named in Chinese). A browser sends those bytes percent-encoded;
// libcurl would send them raw, which the site does not answer the same way.
#include <string>
#include <string_view>

namespace quillmere {

// '%' and the byte's two upper-case hexadecimal digits: how every address and
// message writes a byte it cannot hold as it is.
void AppendPercentEncoded(std::string& out, char byte);

// Every blank, control byte (0x00-0x1F, 0x7F) and byte above 0x7F becomes
// %XX with upper-case hex digits; every other byte stays as it is. A '%' is
// never touched, so an address already encoded comes back unchanged.
std::string EncodeAddressForFetch(std::string_view address);

// The same, encoding also every byte for which alsoEncode is true.
std::string EncodeAddressForFetch(std::string_view address, bool (*alsoEncode)(char));

}  // namespace quillmere
