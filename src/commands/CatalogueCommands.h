#pragma once
// Every command of the catalogue window, apart from the window. The commands
// own the window's state: what the user asked for (a category or a search,
// the page), what the list shows (its rows, the selection mark, the last
// page) and the command waiting for a page; the window draws the rows it is
// handed and forwards input through CatalogueView.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/ArrivedPage.h"
#include "commands/BookOpening.h"
#include "commands/BoxIcon.h"
#include "pages/CataloguePage.h"
#include "sites/Site.h"
#include "userfiles/Settings.h"

namespace quillmere {

// What the commands need of the window.
class CatalogueView {
 public:
  virtual ~CatalogueView() = default;

  // The book list shows these rows, in order, with no row selected.
  virtual void ShowRows(const std::vector<CatalogueRow>& rows) = 0;

  // Loads a list page in the background and calls done with it once it is
  // there, and with where it came from after any redirects; after a failure
  // both failure boxes (the list-load failure text second) have been shown
  // and done gets nullopt. A later FetchListPage supersedes the load under
  // way and StopFetch drops it: neither is ever delivered, nor is a load of
  // a window that is closing.
  using PageArrived = std::function<void(std::optional<ArrivedPage> page, const std::string& from)>;
  virtual void FetchListPage(const std::string& address, PageArrived done) = 0;
  virtual void StopFetch() = 0;

  // The search edit's text (UTF-8).
  virtual std::string SearchEditText() const = 0;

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

// Each command acts on what the user asked last, also while a page is on its
// way: the category and the page change when the command is given, and a
// newer load supersedes an older one. A command that needs the last page of a
// category whose first page is still on its way (下一页, 上一页, 尾页, GO)
// waits for that page and then runs, in the order given; 首页 or another
// category drops such waiting commands, since it supersedes what they would
// load. When a load fails, the commands that led to it keep what they set.
// Stopping the load (Esc) undoes every command since nothing was loading:
// category, page and rows go back to what they were, and waiting commands
// never run.
class CatalogueCommands {
 public:
  // site: the one the catalogue reads, which must outlive the commands.
  CatalogueCommands(CatalogueView& view, const Settings& settings, const Site& site)
      : view_(view), settings_(settings), site_(&site) {}

  // The catalogue reads site from now on: the load under way is dropped,
  // and the list, the category and the page start afresh.
  void UseSite(const Site& site);
  const Site& TheSite() const { return *site_; }

  void ChooseCategory(int category);  // 1 to 10
  // Searches for the words in the search edit; only while SearchOn().
  void Search();
  void GoToFirstPage();
  void GoToNextPage();
  void GoToPreviousPage();
  void GoToLastPage();
  void GoToTypedPage();
  void OpenBook();
  void ShowContact();
  void ShowAdvertisingContact();
  void OpenShelf();  // "书架"

  // The list's selection mark moved to row (by mouse or keyboard).
  void MarkRow(int row) { selectionMark_ = row; }

  // Whether a list page is on its way, and dropping it as described above
  // (false when none was).
  bool Loading() const { return loading_; }
  bool StopLoading();

  // Reads the page edit into the current page. When the edit holds no
  // integer the user is told, the focus goes back into the edit with its
  // text selected, the page stays and the result is false.
  bool ReadPageEdit();

  int Page() const { return page_; }
  int LastPage() const { return lastPage_; }
  int Category() const { return category_; }  // 0 while a search's results are shown
  // Whether the site has a search.
  bool SearchOn() const { return site_->SearchOn(); }
  const std::vector<CatalogueRow>& Rows() const { return rows_; }
  // The row the list's selection mark is on: its index (-1 for none) and
  // the row itself.
  int SelectionMark() const { return selectionMark_; }
  std::optional<CatalogueRow> MarkedRow() const;

 private:
  using Command = void (CatalogueCommands::*)();

  // What a command starts from, kept for Esc when nothing is loading.
  void Begin();
  // Runs command now, or once the category's last page is known.
  void RunWithLastPage(Command command);
  void NextPage();
  void PreviousPage();
  void LastPageOfCategory();
  void TypedPage();
  // Results without a page count have one page: the paging commands say so
  // (true) instead of paging.
  bool SaidResultsHaveOnePage();
  // Empties the list and loads address into it.
  void LoadCataloguePage(const std::string& address);
  void PageArrived(std::optional<ArrivedPage> page, const std::string& from);
  // True when page, which a search's first load brought from `from`, was
  // the page of the one book found, and that book has been opened.
  bool OpenedFoundBook(const ArrivedPage& page, const std::string& from, const std::string& words);
  // The page of the current category or search; without either, page_ only.
  void LoadPage(int page);
  // This window, for opening a book in the reading window.
  OpeningWindow Opening();

  CatalogueView& view_;
  const Settings& settings_;
  const Site* site_;
  int lastPage_ = 0;  // from the last successful load
  int category_ = 0;  // 1 to 10; 0 until one is chosen
  int page_ = 0;      // the current page
  std::vector<CatalogueRow> rows_;
  int selectionMark_ = -1;

  bool loading_ = false;
  // False from a category command until a page of that category has come
  // (or failed): lastPage_ still belongs to the category before.
  bool lastPageKnown_ = true;
  std::vector<Command> waiting_;  // for lastPage_, in the order given
  // Where Esc goes back to.
  struct Settled {
    int category = 0;
    int page = 0;
    std::vector<CatalogueRow> rows;
    std::string searchAddress;
  } settled_;
  // The search whose results are shown, page number left off; empty while
  // a category is.
  std::string searchAddress_;
  // The words of a search whose first page is on its way: its results, when
  // there are none, say so.
  std::optional<std::string> searchWords_;
  // Whether the last page loaded arrived: results that never came have no
  // page count to page by.
  bool resultsRead_ = true;
};

}  // namespace quillmere
