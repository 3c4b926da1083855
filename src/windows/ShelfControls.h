#pragma once
// The bookshelf window's layout (res/ShelfWindow.xrc) names its controls by
// these numbers; the window, its tests and the layout file share them.
namespace quillmere::shelf {

// The layout's own name, also the number of its help topic.
inline constexpr int Layout = 140;

enum Control {
  OpenButton = 1101,
  RemoveButton = 1102,
  CheckButton = 1103,
  FilterEdit = 1104,
  FullTextSearchButton = 1105,
  BookList = 1110,
  ProgressText = 1111,
  ExportEpubButton = 1120,
  ExportTxtButton = 1121,
  DownloadButton = 1130,
  PauseButton = 1131,
  DownloadText = 1132,
};

// The list's columns, in order.
enum Column { TitleColumn, AuthorColumn, ReadToColumn, LatestColumn, MarkColumn, DownloadColumn, SiteColumn };

// The caption a screen reader names the filter edit by (a layout name), and
// the book list's name, which has no caption.
inline constexpr const char* FilterCaption = "filterCaption";
inline constexpr const char* BookListName = "书架上的书";

}  // namespace quillmere::shelf
