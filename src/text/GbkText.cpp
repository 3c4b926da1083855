#include "text/GbkText.h"

#include <algorithm>
#include <cstdint>

#include "text/IconvConversion.h"
#include "text/Utf8.h"

namespace quillmere {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Where browsers (the WHATWG gb18030 decoder, which also decodes "gbk")
// read a well-formed sequence otherwise than glibc's GB18030 does. Every
// other sequence the two read alike.
//  - Two bytes: browsers read the two-byte area as it was before
//    GB18030-2005 moved six codes to supplementary ideographs, so those six
//    stay private-use characters; A3A0 is the ideographic space that pages
//    mean by it.
struct TwoByteReading {
  std::uint16_t code;
  char32_t codePoint;
};
constexpr TwoByteReading BrowserTwoByteReadings[] = {
    {0xA3A0, 0x3000},  // glibc: U+E5E5
    {0xFE51, 0xE816},  // glibc: U+20087
    {0xFE52, 0xE817},  // glibc: U+20089
    {0xFE53, 0xE818},  // glibc: U+200CC
    {0xFE6C, 0xE831},  // glibc: U+215D7
    {0xFE76, 0xE83B},  // glibc: U+2298F
    {0xFE91, 0xE855},  // glibc: U+241FE
};

//  - Four bytes: browsers compute every four-byte code of the BMP from the
//    same ranges, so the codes GB18030-2022 took away from the vertical
//    forms and the eight ideographs (now two-byte codes) still read as
//    them; glibc refuses them.
struct FourByteRun {
  std::uint32_t firstPointer;
  std::uint32_t count;
  char32_t firstCodePoint;
};
constexpr FourByteRun BrowserFourByteRuns[] = {
    {19057, 8, 0x9FB4},   // 82 35 90 37 .. 82 35 91 34
    {39076, 10, 0xFE10},  // 84 31 82 36 .. 84 31 83 35
};

bool IsLead(std::uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsDigit(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x39; }
bool IsTrail(std::uint8_t byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE); }

// A four-byte pointer that names a character: the BMP part or the
// supplementary planes.
bool IsFourBytePointer(std::uint32_t pointer) { return pointer <= 39419 || (pointer >= 189000 && pointer <= 1237575); }

// One step of the decoder: how many bytes it takes, and either a character
// of its own (a browser reading or an error) or none, when glibc reads the
// bytes as browsers do.
struct Step {
  std::size_t length;
  char32_t own = 0;
};

Step NextStep(std::string_view text) {
  const auto byte = [&text](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
  const std::uint8_t first = byte(0);
  if (first < 0x80) return {1};
  if (first == 0x80) return {1, 0x20AC};
  if (!IsLead(first)) return {1, Replacement};
  // A sequence cut off at the end is one error, whatever its length.
  if (text.size() < 2) return {text.size(), Replacement};
  const std::uint8_t second = byte(1);
  if (IsTrail(second)) {
    const auto code = static_cast<std::uint16_t>(first << 8 | second);
    for (const TwoByteReading& reading : BrowserTwoByteReadings)
      if (reading.code == code) return {2, reading.codePoint};
    return {2};
  }
  if (IsDigit(second)) {
    if (text.size() < 3 || (IsLead(byte(2)) && text.size() < 4)) return {text.size(), Replacement};
    if (!IsLead(byte(2)) || !IsDigit(byte(3))) return {1, Replacement};
    const std::uint32_t pointer = (first - 0x81u) * 12600 + (second - 0x30u) * 1260 + (byte(2) - 0x81u) * 10 +
                                  (byte(3) - 0x30u);
    if (!IsFourBytePointer(pointer)) return {1, Replacement};
    for (const FourByteRun& run : BrowserFourByteRuns)
      if (pointer >= run.firstPointer && pointer < run.firstPointer + run.count)
        return {4, run.firstCodePoint + (pointer - run.firstPointer)};
    return {4};
  }
  // A bad second byte: an ASCII one is read again on its own, any other goes
  // with the lead into the one error.
  return {second < 0x80 ? std::size_t{1} : std::size_t{2}, Replacement};
}

}  // namespace

// The runs glibc reads as browsers do go to iconv whole; the decoder itself
// writes only what differs and the errors.
std::string GbkToUtf8(std::string_view gbk) {
  IconvConversion conversion("GB18030", "UTF-8");
  std::string out;
  out.reserve(gbk.size() * 3 / 2 + 16);
  std::size_t runStart = 0, at = 0;
  const auto flush = [&](std::size_t end) {
    if (end > runStart) conversion.Append(gbk.substr(runStart, end - runStart), "\xEF\xBF\xBD", out);
  };
  while (at < gbk.size()) {
    const Step step = NextStep(gbk.substr(at));
    if (step.own != 0) {
      flush(at);
      AppendUtf8(out, step.own);
      runStart = at + step.length;
    }
    at += step.length;
  }
  flush(at);
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  IconvConversion conversion("UTF-8", "GB18030");
  std::string out;
  out.reserve(utf8.size() + 16);
  conversion.Append(utf8, "?", out);
  return out;
}

ExactGbk Utf8ToGbkExactly(std::string_view utf8) {
  IconvConversion conversion("UTF-8", "GBK");
  if (!conversion.Usable()) return {std::string(utf8), {}};
  ExactGbk result;
  const std::size_t converted = conversion.AppendUntilRefused(utf8, result.gbk);
  if (converted < utf8.size()) {
    // The character is as long as its lead byte says, or as much of it as
    // the text holds; a byte that leads none is named alone.
    const std::string_view rest = utf8.substr(converted);
    result.lacking = rest.substr(0, std::max<std::size_t>(1, Utf8LengthOfLead(static_cast<unsigned char>(rest[0]))));
    result.gbk.clear();
  }
  return result;
}

}  // namespace quillmere
