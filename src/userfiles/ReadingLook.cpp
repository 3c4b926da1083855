#include "userfiles/ReadingLook.h"

#include <array>
#include <charconv>

#include "text/MessageText.h"

namespace quillmere {
namespace {

struct ThemeName {
  ReadingTheme theme;
  std::string_view name;
};
constexpr std::array<ThemeName, 5> ThemeNames = {{{ReadingTheme::Day, "day"},
                                                  {ReadingTheme::Night, "night"},
                                                  {ReadingTheme::Sepia, "sepia"},
                                                  {ReadingTheme::Black, "black"},
                                                  {ReadingTheme::Custom, "custom"}}};

std::string_view NameOf(ReadingTheme theme) {
  for (const ThemeName& known : ThemeNames)
    if (known.theme == theme) return known.name;
  return "day";
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// "#RRGGBB", either case.
std::optional<Rgb> ParseColour(std::string_view text) {
  if (text.size() != 7 || text.front() != '#') return std::nullopt;
  std::array<unsigned char, 3> parts{};
  for (std::size_t k = 0; k < 3; ++k) {
    const auto high = HexDigit(text[1 + 2 * k]), low = HexDigit(text[2 + 2 * k]);
    if (!high || !low) return std::nullopt;
    parts[k] = static_cast<unsigned char>(*high * 16 + *low);
  }
  return Rgb{parts[0], parts[1], parts[2]};
}

// A decimal number with at most two digits after the point, in hundredths.
std::optional<int> ParseHundredths(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > 4 || fraction.size() > 2 || (point != std::string_view::npos && fraction.empty()))
    return std::nullopt;
  int number = 0;
  for (const std::string_view digits : {whole, fraction})
    for (char c : digits)
      if (c < '0' || c > '9') return std::nullopt;
  std::from_chars(whole.data(), whole.data() + whole.size(), number);
  int hundredths = number * 100;
  if (!fraction.empty()) hundredths += (fraction[0] - '0') * 10 + (fraction.size() > 1 ? fraction[1] - '0' : 0);
  return hundredths;
}

std::optional<int> ParseWhole(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

std::optional<ThemeColours> ColoursOf(const ReadingLook& look) {
  switch (look.theme) {
    case ReadingTheme::Day: return std::nullopt;
    case ReadingTheme::Night: return ThemeColours{{0xC8, 0xC8, 0xC4}, {0x1E, 0x1F, 0x22}};
    case ReadingTheme::Sepia: return ThemeColours{{0x5B, 0x46, 0x36}, {0xF4, 0xEC, 0xD8}};
    case ReadingTheme::Black: return ThemeColours{{0xB4, 0xB4, 0xB4}, {0x00, 0x00, 0x00}};
    case ReadingTheme::Custom: return ThemeColours{look.foreground, look.background};
  }
  return std::nullopt;
}

ReadingTheme NextTheme(ReadingTheme theme) {
  switch (theme) {
    case ReadingTheme::Day: return ReadingTheme::Night;
    case ReadingTheme::Night: return ReadingTheme::Sepia;
    default: return ReadingTheme::Day;
  }
}

bool ApplyReadingLookSetting(std::string_view key, std::string_view value, ReadingLook& look,
                             std::optional<std::string>& problem) {
  problem.reset();
  const std::string name(key);
  if (key == "ReadingTheme") {
    for (const ThemeName& known : ThemeNames) {
      if (value == known.name) {
        look.theme = known.theme;
        return true;
      }
    }
    problem = name + " 必须是 day、night、sepia、black 或 custom，而不是" + Quoted(value);
    return true;
  }
  if (key == "ReadingForeground" || key == "ReadingBackground") {
    const std::optional<Rgb> colour = ParseColour(value);
    if (!colour) problem = name + " 必须是 #RRGGBB 形式的颜色（如 #1E1F22），而不是" + Quoted(value);
    else (key == "ReadingForeground" ? look.foreground : look.background) = *colour;
    return true;
  }
  if (key == "ReadingFont") {
    look.font = std::string(value);
    return true;
  }
  if (key == "LineSpacing" || key == "ParagraphSpacing") {
    const bool line = key == "LineSpacing";
    const int low = line ? SingleLineSpacing : 0, high = line ? WidestLineSpacing : WidestParagraphSpacing;
    const std::optional<int> hundredths = ParseHundredths(value);
    if (!hundredths || *hundredths < low || *hundredths > high)
      problem = name + " 必须是 " + HundredthsText(low) + " 到 " + HundredthsText(high) +
                " 之间的数（最多两位小数），而不是" + Quoted(value);
    else (line ? look.lineSpacing : look.paragraphSpacing) = *hundredths;
    return true;
  }
  if (key == "Indent") {
    const std::optional<int> indent = ParseWhole(value);
    if (!indent || (*indent != 0 && *indent != IndentEm))
      problem = name + " 必须是 0 或 2，而不是" + Quoted(value);
    else look.indent = *indent;
    return true;
  }
  if (key == "PageWidth") {
    const std::optional<int> width = ParseWhole(value);
    if (!width || (*width != 0 && (*width < NarrowestPageWidth || *width > WidestPageWidth)))
      problem = name + " 必须是 0（与阅读页同宽）或 " + std::to_string(NarrowestPageWidth) + " 到 " +
                std::to_string(WidestPageWidth) + " 之间的整数，而不是" + Quoted(value);
    else look.pageWidth = *width;
    return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> ReadingLookSettings(const ReadingLook& look) {
  return {{"ReadingTheme", std::string(NameOf(look.theme))},
          {"ReadingForeground", ColourText(look.foreground)},
          {"ReadingBackground", ColourText(look.background)},
          {"ReadingFont", look.font},
          {"LineSpacing", HundredthsText(look.lineSpacing)},
          {"ParagraphSpacing", HundredthsText(look.paragraphSpacing)},
          {"Indent", std::to_string(look.indent)},
          {"PageWidth", std::to_string(look.pageWidth)}};
}

std::string HundredthsText(int hundredths) {
  std::string text = std::to_string(hundredths / 100) + "." + std::to_string(hundredths / 10 % 10);
  if (hundredths % 10 != 0) text += std::to_string(hundredths % 10);
  return text;
}

std::string ColourText(Rgb colour) {
  constexpr const char* Digits = "0123456789ABCDEF";
  std::string text = "#";
  for (const unsigned char part : {colour.red, colour.green, colour.blue}) {
    text += Digits[part / 16];
    text += Digits[part % 16];
  }
  return text;
}

}  // namespace quillmere
