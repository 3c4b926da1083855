#pragma once
// An address a page holds (a link's href, a form's action) as the program
// fetches it: resolved against the page's own address as a browser
// resolves it, and kept only when it is a web address.
#include <string>
#include <string_view>

namespace quillmere {

// Plain ASCII: the blanks at its ends dropped, those inside and every byte
// that is not ASCII (a UTF-8 file name) percent-encoded. Empty when found is
// empty or resolves to anything but http or https (javascript:, mailto:).
std::string FoundAddress(std::string_view pageAddress, std::string_view found);

}  // namespace quillmere
