#include "windows/FullTextSearchWindow.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ui/Controls.h"
#include "ui/DialogKeys.h"
#include "ui/GbkDisplay.h"
#include "ui/ListStyle.h"
#include "ui/MessageBoxes.h"
#include "ui/Resources.h"
#include "ui/Utf8Text.h"
#include "ui/WorkArea.h"
#include "windows/FullTextSearchControls.h"
#include "windows/ReadingWindow.h"

namespace quillmere {

FullTextSearchWindow::FullTextSearchWindow(Session& session, wxWindow* parent)
    : session_(session), commands_(*this, session.TheLibrary()) {
  wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", fulltext::Layout));
  list_ = &ControlOf<wxListCtrl>(*this, fulltext::HitList);
  words_ = &ControlOf<wxTextCtrl>(*this, fulltext::WordsEdit);
  StyleReportList(*list_, {{"书名", 110}, {"章节", 130}, {"摘录", 420}});
  SetIcons(ProgramIcons());
  BindCommands();
  FitWithinWorkArea(*this);
  words_->SetFocus();
}

void FullTextSearchWindow::BindCommands() {
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Search(); }, fulltext::SearchButton);
  OnListDoubleClick(*list_, [this] { commands_.OpenSelectedHit(); });
  OnListSelection(*list_, [this](int row) { commands_.RowSelected(row); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  // Enter in the edit searches; on the list it opens the result selected.
  const auto enter = [this](wxWindow* focus) {
    if (focus == words_) {
      Search();
      return true;
    }
    if (focus == list_ || (focus && focus->GetParent() == list_)) {
      commands_.OpenSelectedHit();
      return true;
    }
    return false;
  };
  BindDialogKeys(*this, {fulltext::Layout, {}, [this] { EndModal(wxID_CANCEL); }, enter});
}

void FullTextSearchWindow::Search() { commands_.Search(words_->GetValue().utf8_string()); }

// At most MostSearchHits rows, so the list holds them itself.
void FullTextSearchWindow::ShowHits(const std::vector<SearchHit>& hits) {
  list_->Freeze();
  list_->DeleteAllItems();
  for (std::size_t row = 0; row < hits.size(); ++row) {
    const long item = list_->InsertItem(static_cast<long>(row), ToDisplay(hits[row].bookTitle));
    list_->SetItem(item, fulltext::ChapterColumn, ToDisplay(hits[row].chapterTitle));
    list_->SetItem(item, fulltext::SnippetColumn, Utf8Text(hits[row].snippet));
  }
  list_->Thaw();
}

void FullTextSearchWindow::ShowStatus(const std::string& text) {
  ControlOf<wxStaticText>(*this, fulltext::StatusText).SetLabelText(Utf8Text(text));
}

// -1 clears the selection of every row.
void FullTextSearchWindow::SelectRow(int row) {
  if (row < 0) list_->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  else list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void FullTextSearchWindow::Message(const std::string& text, BoxIcon icon) { ShowMessage(this, Utf8Text(text), icon); }

void FullTextSearchWindow::RunReadingWindow(const std::string& chapterAddress) {
  ReadingWindow book(session_);
  book.CentreOver(*this);
  book.StartAtChapter(chapterAddress);
  book.ShowModal();
}

}  // namespace quillmere
