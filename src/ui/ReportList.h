#pragma once
// Every list of the program: a report list with headed columns, one
// selected row at most, drawn by the toolkit's own list (on GTK a tree
// view), so that a screen reader walks it as a table of rows and cells.
// The list holds no texts of its own: it asks for the cells it draws,
// which a subclass gives from the rows its window hands it.
#include <initializer_list>
#include <vector>

#include <wx/dataview.h>

namespace quillmere {

struct ListColumn {
  const char* heading;  // UTF-8
  int width;            // 0 hides the column: it holds an address
};

class ReportList : public wxDataViewCtrl {
 public:
  ReportList();

  // The lists' green background and columns, once (the grid lines are the
  // layout's style).
  void SetColumns(std::initializer_list<ListColumn> columns);

  int GetItemCount() const { return rowCount_; }
  // The cell's text, as drawn: an empty text for a row that is not there.
  wxString GetItemText(int row, int column) const;

  // The row selected, -1 for none.
  int SelectedRow() const;
  // Selects that row alone, in view; -1 selects none. A change is told as a
  // selection by the user is, so that whoever follows the selection (the
  // selection mark) follows this one too.
  void SelectRow(int row);
  // The row, as the commands have it now.
  void RedrawRow(int row);

  // The row of a tree view item; -1 for none.
  int RowOf(const wxDataViewItem& item) const;

 protected:
  // From now on the list has count rows, none selected, each cell asked for
  // anew.
  void ShowRowCount(int count);

 private:
  class Rows;
  friend class Rows;
  // Asked only for rows below GetItemCount().
  virtual wxString CellText(int row, int column) const = 0;
  // The text colour of the row; an invalid colour keeps the list's.
  virtual wxColour RowColour(int row) const;

  Rows* rows_;  // the list holds it
  int rowCount_ = 0;
  unsigned columnCount_ = 0;
};

// A list of texts handed to it whole, row by row: the catalogue's books,
// the full-text search's results.
class TextRowsList : public ReportList {
 public:
  void ShowRows(std::vector<std::vector<wxString>> rows);

 private:
  wxString CellText(int row, int column) const override;

  std::vector<std::vector<wxString>> texts_;

  wxDECLARE_DYNAMIC_CLASS(TextRowsList);
};

}  // namespace quillmere
