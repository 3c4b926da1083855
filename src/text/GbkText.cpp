#include "text/GbkText.h"

#include <algorithm>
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

namespace {

// The length of the UTF-8 sequence that lead starts, 1 for a byte that
// starts none.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

ExactGbk Utf8ToGbkExactly(std::string_view utf8) {
  ExactGbk result;
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {std::string(utf8), {}};
  char buffer[4096];
  char* src = const_cast<char*>(utf8.data());
  size_t srcLeft = utf8.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    result.gbk.append(buffer, static_cast<size_t>(dst - buffer));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    const std::size_t length = std::min(srcLeft, Utf8SequenceLength(static_cast<unsigned char>(*src)));
    result.lacking.assign(src, length);
    result.gbk.clear();
    break;
  }
  iconv_close(cd);
  return result;
}

}  // namespace quillmere
