#include "windows/FullTextSearchWindow.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ui/AccessibleName.h"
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
  list_ = &ControlOf<TextRowsList>(*this, fulltext::HitList);
  words_ = &ControlOf<wxTextCtrl>(*this, fulltext::WordsEdit);
  list_->SetColumns({{"书名", 110}, {"章节", 130}, {"摘录", 420}});
  NameForScreenReaders(*list_, Utf8Text(fulltext::HitListName));
  NameByCaption(*words_, *this, fulltext::WordsCaption);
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
  std::vector<std::vector<wxString>> rows;
  rows.reserve(hits.size());
  for (const SearchHit& hit : hits)
    rows.push_back({ToDisplay(hit.bookTitle), ToDisplay(hit.chapterTitle), Utf8Text(hit.snippet)});
  list_->ShowRows(std::move(rows));
}

void FullTextSearchWindow::ShowStatus(const std::string& text) {
  ControlOf<wxStaticText>(*this, fulltext::StatusText).SetLabelText(Utf8Text(text));
}

void FullTextSearchWindow::SelectRow(int row) { list_->SelectRow(row); }

void FullTextSearchWindow::Message(const std::string& text, BoxIcon icon) { ShowMessage(this, Utf8Text(text), icon); }

// The book is read from its own site, whichever the catalogue shows.
void FullTextSearchWindow::RunReadingWindow(const std::string& chapterAddress) {
  const ShelfBook* found = commands_.SelectedBook();
  ReadingWindow book(session_, nullptr, &session_.Sites().Of(found ? found->site : std::string()));
  book.CentreOver(*this);
  book.StartAtChapter(chapterAddress);
  book.ShowModal();
}

}  // namespace quillmere
