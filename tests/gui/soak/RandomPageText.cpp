#include "gui/soak/RandomPageText.h"

#include <array>
#include <climits>

namespace quillmere::testing {
namespace {

template <typename Item, std::size_t Size>
Item Pick(std::mt19937& random, const std::array<Item, Size>& items) {
  return items[std::uniform_int_distribution<std::size_t>(0, Size - 1)(random)];
}

int Between(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// A run of digits longer than any int holds.
std::string HugeDigits(std::mt19937& random) {
  std::string digits(static_cast<std::size_t>(Between(random, 10, 40)), '0');
  for (char& digit : digits) digit = static_cast<char>('0' + Between(random, 0, 9));
  digits.front() = static_cast<char>('1' + Between(random, 0, 8));
  return digits;
}

std::string Number(std::mt19937& random, int lastPage) {
  switch (Between(random, 0, 5)) {
    case 0: return std::to_string(Between(random, 1, lastPage > 1 ? lastPage : 1));
    case 1: return std::to_string(lastPage + Between(random, 0, 3));
    case 2: return std::to_string(Between(random, 0, 3));
    case 3: return HugeDigits(random);
    case 4:
      return Pick(random, std::array<std::string, 5>{std::to_string(INT_MAX), std::to_string(INT_MIN),
                                                      "2147483648", "-2147483649", "0000000000012"});
    default: return std::to_string(-Between(random, 1, 600));
  }
}

// Blanks (ASCII, tab, the ideographic space) and signs that may stand before
// or after the number.
constexpr std::array<const char*, 9> Before = {"", "", " ", "\t", "  +", "+", "-", "+-", "\xE3\x80\x80"};
constexpr std::array<const char*, 7> After = {"", "", " ", "\t ", "x", "\xE9\xA1\xB5", "."};

// Whole texts that are no number at all, or almost one.
constexpr std::array<const char*, 14> Odd = {
    "",
    " ",
    "-",
    "+",
    "- 3",
    "abc",
    "12ab",
    "1e3",
    "0x10",
    "\xE7\xAC\xAC\xE4\xB8\x89\xE9\xA1\xB5",  // 第三页
    "\xE4\xBA\x94",                          // 五
    "\xEF\xBC\x91\xEF\xBC\x92",              // １２, full-width digits
    "\xE4\xB8\x80\xE7\x99\xBE\xE4\xB8\x87",  // 一百万
    "\xF0\x9F\x93\x96",                      // an open book, outside the BMP
};

}  // namespace

std::string RandomPageText(std::mt19937& random, int lastPage) {
  if (Between(random, 0, 9) < 4) return Pick(random, Odd);
  return std::string(Pick(random, Before)) + Number(random, lastPage) + Pick(random, After);
}

}  // namespace quillmere::testing
