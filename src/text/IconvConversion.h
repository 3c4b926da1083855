#pragma once
// iconv as every decoder and encoder of the program uses it: one descriptor
// per text, and a byte iconv refuses costs only itself, never the rest.
#include <cstddef>
#include <iconv.h>
#include <string>
#include <string_view>

namespace quillmere {

class IconvConversion {
 public:
  IconvConversion(const char* from, const char* to);
  ~IconvConversion();
  IconvConversion(const IconvConversion&) = delete;
  IconvConversion& operator=(const IconvConversion&) = delete;
  bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Appends the conversion of in to out, restarted one byte further on at
  // every byte iconv refuses: the refused byte becomes the replacement and
  // the bytes after it are read afresh. Unusable: in as it is.
  void Append(std::string_view in, std::string_view replacement, std::string& out);

  // Appends the conversion of in to out up to the first byte iconv refuses
  // (EILSEQ, or EINVAL for a sequence cut off at the end of the text), and
  // returns how many bytes of in it converted: all of them when it refused
  // none. The descriptor must be usable.
  std::size_t AppendUntilRefused(std::string_view in, std::string& out);

 private:
  iconv_t cd_;
};

}  // namespace quillmere
