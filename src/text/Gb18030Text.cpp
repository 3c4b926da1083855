#include "text/Gb18030Text.h"

#include <cstdint>
#include <vector>

#include "text/GbkText.h"
#include "text/Utf8.h"

namespace quillmere {
namespace {

constexpr std::uint32_t FirstSupplementaryPointer = 189000;
constexpr std::uint32_t LastBmpPointer = 39419;

void AppendFourBytes(std::string& out, std::uint32_t pointer) {
  out += static_cast<char>(0x81 + pointer / 12600);
  out += static_cast<char>(0x30 + pointer / 1260 % 10);
  out += static_cast<char>(0x81 + pointer / 10 % 126);
  out += static_cast<char>(0x30 + pointer % 10);
}

// The code point of one well-formed UTF-8 sequence.
char32_t CodePointOf(std::string_view sequence) {
  if (sequence.size() == 1) return static_cast<unsigned char>(sequence[0]);
  char32_t codePoint = static_cast<unsigned char>(sequence[0]) & (0xFF >> (sequence.size() + 1));
  for (std::size_t i = 1; i < sequence.size(); ++i)
    codePoint = codePoint << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  return codePoint;
}

bool IsTrail(unsigned trail) { return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE); }

// The code of every BMP character, read off the decoder itself: every
// two-byte code and every four-byte code of the BMP decoded at once, a line
// feed after each, and each character kept with the first code that gives
// it, two-byte codes first. Whatever GbkToUtf8 reads otherwise than glibc,
// the encoder then agrees with it. A value below 0x10000 is a two-byte code;
// above, 0x10000 plus a four-byte pointer; 0, no code.
std::vector<std::uint32_t> BuildBmpCodes() {
  std::string codes;
  std::vector<std::uint32_t> values;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
      if (IsTrail(trail)) {
        codes += static_cast<char>(lead);
        codes += static_cast<char>(trail);
        codes += '\n';
        values.push_back(lead << 8 | trail);
      }
  for (std::uint32_t pointer = 0; pointer <= LastBmpPointer; ++pointer) {
    AppendFourBytes(codes, pointer);
    codes += '\n';
    values.push_back(0x10000 + pointer);
  }
  std::vector<std::uint32_t> table(0x10000, 0);
  const std::string decoded = GbkToUtf8(codes);
  std::string_view rest = decoded;
  for (const std::uint32_t value : values) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) break;
    const std::string_view character = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    const std::size_t length = Utf8SequenceLength(character);
    if (length == 0 || length != character.size() || length == 4) continue;
    const char32_t codePoint = CodePointOf(character);
    if (codePoint >= 0x80 && table[codePoint] == 0) table[codePoint] = value;
  }
  return table;
}

const std::vector<std::uint32_t>& BmpCodes() {
  static const std::vector<std::uint32_t> table = BuildBmpCodes();
  return table;
}

void AppendCode(std::string& out, const std::vector<std::uint32_t>& table, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint >= 0x10000) {
    AppendFourBytes(out, FirstSupplementaryPointer + (codePoint - 0x10000));
  } else if (const std::uint32_t value = table[codePoint]; value == 0) {
    AppendCode(out, table, 0xFFFD);
  } else if (value < 0x10000) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
  } else {
    AppendFourBytes(out, value - 0x10000);
  }
}

}  // namespace

std::string Utf8ToGb18030(std::string_view utf8) {
  const std::vector<std::uint32_t>& table = BmpCodes();
  std::string out;
  out.reserve(utf8.size() + 16);
  while (!utf8.empty()) {
    const std::size_t length = Utf8SequenceLength(utf8);
    if (length == 0) {
      AppendCode(out, table, 0xFFFD);
      utf8.remove_prefix(1);
      continue;
    }
    AppendCode(out, table, CodePointOf(utf8.substr(0, length)));
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace quillmere
