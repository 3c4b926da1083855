#include "ui/ReportList.h"

#include <utility>

#include "ui/Utf8Text.h"

namespace quillmere {
namespace {

const wxColour ListGreen(104, 183, 37);

}  // namespace

// The tree view's rows: as many as the list says, each cell asked of the
// list when drawn or read.
class ReportList::Rows : public wxDataViewVirtualListModel {
 public:
  explicit Rows(const ReportList& list) : wxDataViewVirtualListModel(0), list_(list) {}

  unsigned GetColumnCount() const override { return list_.columnCount_; }
  wxString GetColumnType(unsigned) const override { return "string"; }

  void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override {
    value = static_cast<int>(row) < list_.rowCount_ ? list_.CellText(static_cast<int>(row), static_cast<int>(column))
                                                    : wxString();
  }
  bool GetAttrByRow(unsigned row, unsigned, wxDataViewItemAttr& attr) const override {
    if (static_cast<int>(row) >= list_.rowCount_) return false;
    const wxColour colour = list_.RowColour(static_cast<int>(row));
    if (!colour.IsOk()) return false;
    attr.SetColour(colour);
    return true;
  }
  bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

 private:
  const ReportList& list_;
};

ReportList::ReportList() : rows_(new Rows(*this)) {}

void ReportList::SetColumns(std::initializer_list<ListColumn> columns) {
  SetBackgroundColour(ListGreen);
  for (const ListColumn& column : columns)
    AppendTextColumn(Utf8Text(column.heading), columnCount_++, wxDATAVIEW_CELL_INERT, column.width, wxALIGN_LEFT,
                     column.width > 0 ? wxDATAVIEW_COL_RESIZABLE : wxDATAVIEW_COL_HIDDEN);
  AssociateModel(rows_);
  rows_->DecRef();
}

wxString ReportList::GetItemText(int row, int column) const {
  if (row < 0 || row >= rowCount_ || column < 0 || column >= static_cast<int>(columnCount_)) return {};
  return CellText(row, column);
}

int ReportList::RowOf(const wxDataViewItem& item) const {
  return item.IsOk() ? static_cast<int>(rows_->GetRow(item)) : -1;
}

int ReportList::SelectedRow() const { return RowOf(GetSelection()); }

void ReportList::SelectRow(int row) {
  if (row < 0 || row >= rowCount_) row = -1;
  if (row == SelectedRow()) return;
  if (row < 0) {
    UnselectAll();
  } else {
    const wxDataViewItem item = rows_->GetItem(static_cast<unsigned>(row));
    Select(item);
    SetCurrentItem(item);
    EnsureVisible(item);
  }
  // The toolkit tells only the selections made in the view itself.
  wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, this, GetSelection());
  ProcessWindowEvent(changed);
}

void ReportList::RedrawRow(int row) {
  if (row >= 0 && row < rowCount_) rows_->RowChanged(static_cast<unsigned>(row));
}

void ReportList::ShowRowCount(int count) {
  rowCount_ = count;
  rows_->Reset(static_cast<unsigned>(count));
}

wxColour ReportList::RowColour(int) const { return {}; }

wxIMPLEMENT_DYNAMIC_CLASS(TextRowsList, ReportList);

void TextRowsList::ShowRows(std::vector<std::vector<wxString>> rows) {
  texts_ = std::move(rows);
  ShowRowCount(static_cast<int>(texts_.size()));
}

wxString TextRowsList::CellText(int row, int column) const {
  const auto& cells = texts_[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : wxString();
}

}  // namespace quillmere
