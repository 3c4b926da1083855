#pragma once
// How the reading pane shows a chapter: its colours, font, spacing, the
// first-line indent and the width of its lines. Kept in the settings file,
// one key each (ReadingTheme, ReadingForeground, ReadingBackground,
// ReadingFont, LineSpacing, ParagraphSpacing, Indent, PageWidth); the
// default is the pane as it always looked: system colours, the CJK default
// font, single spacing, lines as wide as the pane.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere {

enum class ReadingTheme { Day, Night, Sepia, Black, Custom };

struct Rgb {
  unsigned char red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// Spacings are kept in hundredths, so that what the file says is what is
// written back, digit for digit.
inline constexpr int SingleLineSpacing = 100;
inline constexpr int WidestLineSpacing = 300;
inline constexpr int WidestParagraphSpacing = 200;
inline constexpr int IndentEm = 2;
inline constexpr int NarrowestPageWidth = 10;
inline constexpr int WidestPageWidth = 200;

struct ReadingLook {
  ReadingTheme theme = ReadingTheme::Day;
  // The custom theme's colours; black on white until the user says.
  Rgb foreground{0, 0, 0};
  Rgb background{255, 255, 255};
  std::string font;                      // a family name; empty for the CJK default
  int lineSpacing = SingleLineSpacing;   // hundredths of the font's line height, 100 to 300
  int paragraphSpacing = 0;              // hundredths of an em above each paragraph, 0 to 200
  int indent = 0;                        // full-width characters before a paragraph's first line: 0 or 2
  int pageWidth = 0;                     // the longest line in characters, 0 for the pane's width
  bool operator==(const ReadingLook&) const = default;
};

// The theme's text and page colours; nullopt for day, the system's own.
struct ThemeColours {
  Rgb text, page;
};
std::optional<ThemeColours> ColoursOf(const ReadingLook& look);

// Ctrl+T: day, night, sepia, and day again; black and custom go to day.
ReadingTheme NextTheme(ReadingTheme theme);

// Applies one reading-look key of the settings file; false when key is not
// one of them. problem is set when the value is refused: what the value must
// be, in Chinese.
bool ApplyReadingLookSetting(std::string_view key, std::string_view value, ReadingLook& look,
                             std::optional<std::string>& problem);

// The keys and values of look as the settings file has them.
std::vector<std::pair<std::string, std::string>> ReadingLookSettings(const ReadingLook& look);

// "1.5" for 150; "#1A2B3C" for a colour.
std::string HundredthsText(int hundredths);
std::string ColourText(Rgb colour);

}  // namespace quillmere
