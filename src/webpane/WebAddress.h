#pragma once
// The one test for "may this address go to a browser": a scheme of http or
// https, in any case. Anything else (a file, a program, a scheme that some
// handler would run) is never opened.
#include <algorithm>
#include <cctype>
#include <string_view>

namespace quillmere {

inline bool IsWebAddress(std::string_view address) {
  const auto startsWith = [address](std::string_view scheme) {
    return address.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), address.begin(),
                      [](char s, char a) { return s == std::tolower(static_cast<unsigned char>(a)); });
  };
  return startsWith("http://") || startsWith("https://");
}

}  // namespace quillmere
