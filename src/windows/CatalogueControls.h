#pragma once
// The catalogue window's layout (res/CatalogueWindow.xrc) names its controls
// by these numbers; the window, its tests and the layout file share them.
#include <array>

#include "adpane/AdPane.h"

namespace quillmere::catalogue {

// The layout's own name, also the number of its help topic.
inline constexpr int Layout = 102;

enum Control {
  SearchEdit = 1001,
  SearchButton = 1002,
  TopPane = 1004,     // ad panes
  LowerPane = 1033,
  BookList = 1015,
  FirstPageButton = 1017,
  NextPageButton = 1018,
  PreviousPageButton = 1019,
  LastPageButton = 1020,
  PageEdit = 1021,
  GoButton = 1022,
  ContactButton = 1043,
};

// The static text beside the search button (a layout name, no number): it
// says search is unavailable, or, while it is on, how to search.
inline constexpr const char* SearchNote = "searchNote";
inline constexpr const char* SearchHint = "输入书名，按回车搜索";

// The captions a screen reader names the search edit and the book list by
// (layout names), and the page edit's name, which has no caption.
inline constexpr const char* SearchCaption = "searchCaption";
inline constexpr const char* ListCaption = "listCaption";
inline constexpr const char* PageEditName = "页码";

// The two ad panes, in the order they are navigated, with their pages on
// the ad server.
inline constexpr std::array<AdPanePlace, 2> AdPanePlaces = {{{LowerPane, "/rjgg/index.html"}, {TopPane, "/rjgg/guge.html"}}};

// The category buttons; the button at index k - 1 chooses category k.
inline constexpr std::array<int, 10> CategoryButtons = {1003, 1005, 1006, 1007, 1009,
                                                        1011, 1008, 1010, 1012, 1013};

// The menu bar's layout name and its commands ("command_<number>" in the
// layout; see Resources.h). Any number from 0x10 to 0x1F is the About box.
inline constexpr int MenuBar = 130;
inline constexpr int CloseCommand = 32771;
inline constexpr int AdvertisingCommand = 32772;
inline constexpr int ShelfCommand = 32773;  // 书架, Ctrl+B
inline constexpr int HelpCommand = 57670;
inline constexpr int AboutCommand = 16;

// The category number a button chooses, 0 for any other control.
constexpr int CategoryForButton(int buttonId) {
  for (std::size_t k = 0; k < CategoryButtons.size(); ++k)
    if (CategoryButtons[k] == buttonId) return static_cast<int>(k) + 1;
  return 0;
}

// The strip beside the contact button (client pixels) that sends the
// pointer away when it is moved over.
constexpr bool InMouseGuard(int x, int y) { return x >= 710 && x < 740 && y >= 200 && y < 219; }

}  // namespace quillmere::catalogue
