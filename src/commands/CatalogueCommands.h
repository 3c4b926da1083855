#pragma once
// Every command of the catalogue window, apart from the window: the window
// hands the commands its controls through CatalogueView, and the commands
// keep the window's state (category, current page, last page).
#include <functional>
#include <optional>
#include <string>

#include "commands/BoxIcon.h"
#include "pages/CataloguePage.h"
#include "userfiles/Settings.h"

namespace quillmere {

// What the commands need of the window. Each command does what it does
// before its page is fetched at once, and the rest when the page arrives.
class CatalogueView {
 public:
  virtual ~CatalogueView() = default;

  // The book list.
  virtual void DeleteAllRows() = 0;
  virtual void AppendRow(const CatalogueRow& row) = 0;
  // The row that holds the list's selection mark, as it was loaded; nullopt
  // when no row holds it.
  virtual std::optional<CatalogueRow> RowAtSelectionMark() const = 0;

  // Loads a list page in the background and calls done with it once it is
  // there; after a failure both failure boxes (the list-load failure text
  // second) have been shown and done gets nullopt. A load the user cancels,
  // or a later load supersedes, never calls its done.
  using PageArrived = std::function<void(std::optional<std::string> page)>;
  virtual void FetchListPage(const std::string& address, PageArrived done) = 0;

  // The page edit: its text (UTF-8), and putting the focus into it with the
  // text selected.
  virtual std::string PageEditText() const = 0;
  virtual void SelectPageEdit() = 0;

  // An OK box owned by the window; text in UTF-8.
  virtual void Message(const std::string& text, BoxIcon icon = BoxIcon::None) = 0;

  // Runs the reading window modally over the catalogue window.
  virtual void RunReadingWindow() = 0;
  // Runs the bookshelf window modally over the catalogue window.
  virtual void RunShelfWindow() = 0;
};

class CatalogueCommands {
 public:
  CatalogueCommands(CatalogueView& view, const Settings& settings) : view_(view), settings_(settings) {}

  void ChooseCategory(int category);  // 1 to 10
  void GoToFirstPage();
  void GoToNextPage();
  void GoToPreviousPage();
  void GoToLastPage();
  void GoToTypedPage();
  void OpenBook();
  void ShowContact();
  void ShowAdvertisingContact();
  void OpenShelf();  // "书架"

  // Reads the page edit into the current page. When the edit holds no
  // integer the user is told, the focus goes back into the edit with its
  // text selected, the page stays and the result is false.
  bool ReadPageEdit();

  int Page() const { return page_; }
  int LastPage() const { return lastPage_; }
  int Category() const { return category_; }

 private:
  // Empties the list and loads address into it; then runs once the load
  // has ended, well or not.
  void LoadCataloguePage(const std::string& address, std::function<void()> then);
  // The page of the current category; page_ becomes page when the load ends.
  void LoadPage(int page);

  CatalogueView& view_;
  const Settings& settings_;
  int lastPage_ = 0;  // from the last successful load
  int category_ = 0;  // 1 to 10; 0 until one is chosen
  int page_ = 0;      // the current page
};

}  // namespace quillmere
