#pragma once
// A book opens in the reading window the same way from every window that
// lists books: its facts and address go into the hand-off files, the reading
// window's only link to the window it opens from, and the reading window
// runs over that window. The reading window puts the book on the shelf as it
// reads the files, so opening records it in the library too.
#include <functional>
#include <string>

#include "commands/BoxIcon.h"
#include "library/LibraryStore.h"
#include "pages/CataloguePage.h"

namespace quillmere {

// A row of a list names its book's latest chapter, and a row without one
// has no chapter list to read; a book found by its own page, or by text of
// it in the library, opens with whatever facts it has.
enum class LatestChapter { Needed, MayLack };

// What opening asks of the window it opens from: an OK box it owns (text in
// UTF-8), and the reading window run modally over it for the book in the
// hand-off files.
struct OpeningWindow {
  std::function<void(const std::string& text, BoxIcon icon)> message;
  std::function<void()> runReadingWindow;
};

// Writes the hand-off files for book, then runs the reading window. When
// the files cannot be written, or the book lacks a latest chapter it needs,
// the window says why and no reading window runs. True when one ran.
bool OpenInReadingWindow(const CatalogueRow& book, LatestChapter latest, const OpeningWindow& window);

// A book of the library as the hand-off files take it.
CatalogueRow HandOffRow(const ShelfBook& book);

}  // namespace quillmere
