#pragma once
// Every command of the catalogue window, apart from the window: the window
// hands the commands its controls through CatalogueView and the commands keep
// the window's state (category, current page, last page, the last address).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "app/MessageBoxes.h"
#include "catalogue/CataloguePage.h"

namespace quillmere {

// What the commands need of the window.
class CatalogueView {
 public:
  virtual ~CatalogueView() = default;

  // The book list (1015).
  virtual void DeleteAllRows() = 0;
  virtual void AppendRow(const CatalogueRow& row) = 0;
  // The row that holds the list's selection mark, as it was loaded; nullopt
  // when no row holds it.
  virtual std::optional<CatalogueRow> RowAtSelectionMark() const = 0;

  // A list page, with the list-load failure text: on nullopt both failure
  // boxes have been shown.
  virtual std::optional<std::string> FetchListPage(const std::string& address) = 0;

  // The page edit (1021): its text, and putting the focus into it with the
  // text selected.
  virtual wxString PageEditText() const = 0;
  virtual void SelectPageEdit() = 0;

  // An OK box owned by the window.
  virtual void Message(const wxString& text, BoxIcon icon = BoxIcon::None) = 0;

  // Runs the reading window modally over the catalogue window.
  virtual void RunReadingWindow() = 0;
};

// The category buttons; the button at index k - 1 chooses category k.
inline constexpr std::array<int, 10> CategoryButtonIds = {1003, 1005, 1006, 1007, 1009,
                                                         1011, 1008, 1010, 1012, 1013};
// The category number a button chooses, 0 for any other control.
int CategoryForButton(int buttonId);

// The page edit's exchange: optional blanks or tabs, an optional sign,
// digits, optional blanks or tabs, nothing else, and the value must fit an
// int. nullopt for anything else, the empty text included.
std::optional<int> ParsePageNumber(std::string_view text);

// Client positions where a mouse move sends the pointer away.
bool InMouseGuard(int x, int y);

class CatalogueCommands {
 public:
  explicit CatalogueCommands(CatalogueView& view) : m_view(view) {}

  void ChooseCategory(int category);  // 1 to 10
  void FirstPage();
  void NextPage();
  void PreviousPage();
  void LastPage();
  void GoToPage();
  void OpenBook();
  void ContactMessage();
  void AdvertisingMessage();

  // Reads the page edit into the current page. When the edit holds no
  // integer the user is told, the focus goes back into the edit with its
  // text selected, the page stays and the result is false.
  bool ExchangeFromControls();

  int Page() const { return m_nPage; }
  int LastPageNumber() const { return m_nLastPage; }
  int Category() const { return m_nCategory; }

 private:
  void LoadCataloguePage(const std::string& address);
  void LoadCurrentPage();

  CatalogueView& m_view;
  int m_nLastPage = 0;       // from the last successful load
  int m_nCategory = 0;       // 1 to 10; 0 until one is chosen
  int m_nPage = 0;           // the current page
};

}  // namespace quillmere
