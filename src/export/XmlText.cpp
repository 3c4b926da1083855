#include "export/XmlText.h"

#include "text/Utf8.h"

namespace quillmere {

std::string XmlEscaped(std::string_view utf8) {
  const std::string text = TextCharactersOnly(utf8);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace quillmere
