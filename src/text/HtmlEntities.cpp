#include "text/HtmlEntities.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "text/Utf8.h"

namespace quillmere {
namespace {

constexpr HtmlEntity kNamedEntities[] = {
#include "text/HtmlEntityTable.inc"
};

// The name look-up narrows the table by binary search, which needs every name
// in order and only once.
static_assert(std::ranges::adjacent_find(kNamedEntities, std::ranges::greater_equal{}, &HtmlEntity::name) ==
              std::ranges::end(kNamedEntities));

// What browsers show for the numbers 0x80-0x9F: old pages meant windows-1252
// there, not the C1 controls. The five numbers windows-1252 leaves unused
// stand for themselves.
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::uint32_t kPastUnicode = 0x110000;
constexpr char32_t kReplacement = 0xFFFD;

char32_t NumberMeaning(std::uint32_t number) {
  if (number == 0 || number >= kPastUnicode || (number >= 0xD800 && number <= 0xDFFF)) return kReplacement;
  if (number >= 0x80 && number <= 0x9F) return kWindows1252[number - 0x80];
  return number;
}

// The digit's value, or -1 if c is no digit in that base.
int DigitValue(char c, std::uint32_t base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The reference after an '&' that starts with '#': appends what it stands for
// and returns how many bytes after the '&' it took, or 0 if there is no digit.
std::size_t AppendNumeric(std::string_view rest, std::string& out) {
  std::size_t i = 1;
  std::uint32_t base = 10;
  if (i < rest.size() && (rest[i] == 'x' || rest[i] == 'X')) {
    base = 16;
    ++i;
  }
  const std::size_t digitsStart = i;
  // Saturates just past Unicode: every longer run of digits means the same
  // replacement, and the sum never overflows.
  std::uint32_t number = 0;
  for (int digit; i < rest.size() && (digit = DigitValue(rest[i], base)) >= 0; ++i)
    number = std::min(number * base + static_cast<std::uint32_t>(digit), kPastUnicode);
  if (i == digitsStart) return 0;
  if (i < rest.size() && rest[i] == ';') ++i;
  AppendUtf8(out, NumberMeaning(number));
  return i;
}

// The longest name in the table that starts the text after an '&': appends
// what it stands for and returns its length, or 0 if no name starts it. The
// names sharing the first k bytes of the text are one run of the sorted table,
// narrowed by the next byte with two binary searches; no name is longer than
// 32 bytes, so this stops after at most 33 bytes.
std::size_t AppendNamed(std::string_view rest, std::string& out) {
  std::span<const HtmlEntity> sharing(kNamedEntities);
  const HtmlEntity* longest = nullptr;
  for (std::size_t k = 0; k < rest.size() && !sharing.empty(); ++k) {
    // A name of only k bytes sorts before all that go on.
    const auto byteAtK = [k](const HtmlEntity& entity) {
      return entity.name.size() > k ? static_cast<int>(static_cast<unsigned char>(entity.name[k])) : -1;
    };
    const int byte = static_cast<unsigned char>(rest[k]);
    const auto first = std::partition_point(sharing.begin(), sharing.end(),
                                            [&](const HtmlEntity& entity) { return byteAtK(entity) < byte; });
    const auto last = std::partition_point(first, sharing.end(),
                                           [&](const HtmlEntity& entity) { return byteAtK(entity) == byte; });
    const auto skipped = static_cast<std::size_t>(first - sharing.begin());
    sharing = sharing.subspan(skipped, static_cast<std::size_t>(last - first));
    if (!sharing.empty() && sharing.front().name.size() == k + 1) longest = &sharing.front();
  }
  if (longest == nullptr) return 0;
  out.append(longest->text);
  return longest->name.size();
}

}  // namespace

std::span<const HtmlEntity> HtmlNamedEntities() { return kNamedEntities; }

std::string DecodeHtmlEntities(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t amp = utf8.find('&', pos);
    out.append(utf8.substr(pos, amp - pos));
    if (amp == std::string_view::npos) break;
    const std::string_view rest = utf8.substr(amp + 1);
    const std::size_t used = rest.starts_with('#') ? AppendNumeric(rest, out) : AppendNamed(rest, out);
    if (used == 0) out += '&';
    pos = amp + 1 + used;
  }
  return out;
}

}  // namespace quillmere
