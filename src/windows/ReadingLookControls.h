#pragma once
// The 阅读设置 dialog's layout (res/ReadingLookDialog.xrc) names its controls
// by these numbers; the dialog, its tests and the layout file share them.
namespace quillmere::reading_look {

inline constexpr int Layout = 150;

enum Control {
  ThemeChoice = 1501,
  ForegroundPicker = 1502,
  BackgroundPicker = 1503,
  FontChoice = 1504,
  SizeSpin = 1505,
  LineSpacingSpin = 1506,
  ParagraphSpacingSpin = 1507,
  IndentCheck = 1508,
  PageWidthSpin = 1509,
};

// The captions a screen reader names the controls beside them by (layout
// names); the check box carries its own.
inline constexpr const char* ThemeCaption = "themeCaption";
inline constexpr const char* ForegroundCaption = "foregroundCaption";
inline constexpr const char* BackgroundCaption = "backgroundCaption";
inline constexpr const char* FontCaption = "fontCaption";
inline constexpr const char* SizeCaption = "sizeCaption";
inline constexpr const char* LineSpacingCaption = "lineSpacingCaption";
inline constexpr const char* ParagraphSpacingCaption = "paragraphSpacingCaption";
inline constexpr const char* PageWidthCaption = "pageWidthCaption";

}  // namespace quillmere::reading_look
