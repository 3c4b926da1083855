#include "text/IconvConversion.h"

#include <cerrno>

namespace quillmere {

IconvConversion::IconvConversion(const char* from, const char* to) : cd_(iconv_open(to, from)) {}

IconvConversion::~IconvConversion() {
  if (Usable()) iconv_close(cd_);
}

void IconvConversion::Append(std::string_view in, std::string_view replacement, std::string& out) {
  if (!Usable()) {
    out += in;
    return;
  }
  for (;;) {
    in.remove_prefix(AppendUntilRefused(in, out));
    if (in.empty()) return;
    out.append(replacement);
    in.remove_prefix(1);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  }
}

std::size_t IconvConversion::AppendUntilRefused(std::string_view in, std::string& out) {
  char buffer[4096];
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) break;
  }
  return in.size() - srcLeft;
}

}  // namespace quillmere
