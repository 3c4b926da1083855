#pragma once
// What may go to a browser, and in which form.
#include <string>
#include <string_view>

namespace quillmere {

// The one test for "may this address go to a browser": a scheme of http or
// https, in any case. Anything else (a file, a program, a scheme that some
// handler would run) is never opened.
bool IsWebAddress(std::string_view address);

// The address as the browser gets it: one argument, never through a shell.
// Bytes that are not printable ASCII (GBK text, blanks) and quotes are sent
// percent-encoded, the form a browser sends them in anyway; the result is
// plain ASCII.
std::string BrowserArgument(std::string_view address);

}  // namespace quillmere
