#pragma once
// The reading window's layout (res/ReadingWindow.xrc) names its controls by
// these numbers; the window, its tests and the layout file share them.
#include <array>

#include "adpane/AdPane.h"

namespace quillmere::reading {

// The layout's own name, also the number of its help topic.
inline constexpr int Layout = 132;

enum Control {
  TxtDownloadButton = 1002,
  ReadOnlineButton = 1003,
  ExitButton = 1005,
  ViewIndexButton = 1006,
  PreviousChapterButton = 1007,
  NextChapterButton = 1008,
  TogglePaneButton = 1009,
  TitleText = 1024,
  AuthorText = 1029,
  LatestChapterText = 1030,
  UpdateTimeText = 1032,
  IntroductionEdit = 1037,  // shown empty
  ChapterList = 1038,
  ReadingPane = 1040,
  ChapterTitleText = 1041,
  OfflineNote = 1044,  // over the chapter list, shown once it is the library's
  SuspectNote = 1051,  // above the reading pane, shown over a suspect chapter
  RedownloadButton = 1052,  // "重新下载", beside that note
};

// The captions a screen reader names the chapter list, the introduction
// edit and the reading pane by (layout names).
inline constexpr const char* ListCaption = "listCaption";
inline constexpr const char* IntroductionCaption = "introductionCaption";
inline constexpr const char* PaneCaption = "paneCaption";

// The five ad panes, in the order they are navigated, with their pages on
// the ad server.
inline constexpr std::array<AdPanePlace, 5> AdPanePlaces = {{{1033, "/rjgg/guge1.html"},
                                                        {1035, "/rjgg/guge2.html"},
                                                        {1042, "/rjgg/taobao1.html"},
                                                        {1004, "/rjgg/guge3.html"},
                                                        {1034, "/rjgg/taobao2.html"}}};

}  // namespace quillmere::reading
