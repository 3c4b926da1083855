#include "text/GbkText.h"

#include <cerrno>
#include <iconv.h>

namespace quillmere {
namespace {

// One iconv conversion over the whole text, restarted one byte further on at
// every byte it refuses: the refused byte becomes the replacement and the
// bytes after it are read afresh (an ASCII byte that followed a bad lead byte
// is kept, as browsers do).
std::string Convert(std::string_view in, const char* from, const char* to, std::string_view replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 3 / 2 + 16);
  char buffer[4096];
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ, or EINVAL for a sequence cut off at the end of the text.
    out.append(replacement);
    ++src;
    --srcLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) { return Convert(gbk, "GB18030", "UTF-8", "\xEF\xBF\xBD"); }

std::string Utf8ToGbk(std::string_view utf8) { return Convert(utf8, "UTF-8", "GB18030", "?"); }

}  // namespace quillmere
