#pragma once
// The full-text search window's layout (res/FullTextSearchWindow.xrc) names
// its controls by these numbers; the window, its tests and the layout file
// share them.
namespace quillmere::fulltext {

// The layout's own name, also the number of its help topic.
inline constexpr int Layout = 145;

enum Control {
  WordsEdit = 1201,
  SearchButton = 1202,
  HitList = 1210,
  StatusText = 1211,
};

// The list's columns, in order.
enum Column { BookColumn, ChapterColumn, SnippetColumn };

// The caption a screen reader names the words edit by (a layout name), and
// the result list's name, which has no caption.
inline constexpr const char* WordsCaption = "wordsCaption";
inline constexpr const char* HitListName = "搜索结果";

}  // namespace quillmere::fulltext
