#include "windows/ShelfWindow.h"

#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ui/AccessibleName.h"
#include "ui/ButtonCommands.h"
#include "ui/Controls.h"
#include "ui/DialogKeys.h"
#include "ui/ListStyle.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"
#include "ui/Resources.h"
#include "ui/SaveFileDialog.h"
#include "ui/Utf8Text.h"
#include "ui/WorkArea.h"
#include "windows/FullTextSearchWindow.h"
#include "windows/ReadingWindow.h"
#include "windows/ShelfControls.h"
#include "windows/ShelfList.h"

namespace quillmere {

ShelfWindow::ShelfWindow(Session& session, wxWindow* parent)
    : session_(session),
      commands_(*this, session.TheLibrary(), session.Check(), session.Download(), session.Reread(), &session.Sites()),
      export_(*this, session.Exports(), wxStandardPaths::Get().GetDocumentsDir().utf8_string()) {
  wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", shelf::Layout));
  list_ = &ControlOf<ShelfListCtrl>(*this, shelf::BookList);
  list_->SetColumns({{"书名", 140}, {"作者", 80}, {"读到", 130}, {"最新章节", 140}, {"更新", 80}, {"下载", 130}, {"站点", 80}});
  NameForScreenReaders(*list_, Utf8Text(shelf::BookListName));
  NameByCaption(ControlOf<wxWindow>(*this, shelf::FilterEdit), *this, shelf::FilterCaption);
  SetIcons(ProgramIcons());
  BindCommands();
  FitWithinWorkArea(*this);
}

// The shelf opens on its list, which selects the book read last once the
// library has answered.
bool ShelfWindow::Show(bool show) {
  if (show && !started_) {
    started_ = true;
    commands_.Open();
  }
  const bool changed = wxDialog::Show(show);
  if (show) list_->SetFocus();
  return changed;
}

void ShelfWindow::BindCommands() {
  BindButtonCommands(*this, commands_,
                     {{shelf::OpenButton, &ShelfCommands::OpenSelectedBook},
                      {shelf::RemoveButton, &ShelfCommands::RemoveSelectedBook},
                      {shelf::CheckButton, &ShelfCommands::CheckAll},
                      {shelf::DownloadButton, &ShelfCommands::DownloadSelectedBook},
                      {shelf::PauseButton, &ShelfCommands::PauseDownload},
                      {shelf::FullTextSearchButton, &ShelfCommands::SearchFullText}});
  OnListDoubleClick(*list_, [this] { commands_.OpenSelectedBook(); });
  OnListSelection(*list_, [this](int row) { commands_.RowSelected(row); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExportSelectedBook(ExportFormat::Epub); }, shelf::ExportEpubButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExportSelectedBook(ExportFormat::Txt); }, shelf::ExportTxtButton);
  ControlOf<wxTextCtrl>(*this, shelf::FilterEdit).Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    commands_.Filter(event.GetString().utf8_string());
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  // Esc stops a check or a download under way; with neither, it closes
  // the window.
  const auto stopWork = [this] { return commands_.Stop(); };
  const auto enter = [this](wxWindow* focus) {
    if (focus == list_ || (focus && focus->GetParent() == list_)) {
      commands_.OpenSelectedBook();
      return true;
    }
    return false;
  };
  BindDialogKeys(*this, {shelf::Layout, stopWork, [this] { EndModal(wxID_CANCEL); }, enter,
                         [this](const wxKeyEvent& key, wxWindow* focus) { return TakeKey(key, focus); }});
}

// Delete on the list removes the selected book, after a yes; wherever the
// focus is, Ctrl+D downloads it and Ctrl+F searches the downloaded chapters.
bool ShelfWindow::TakeKey(const wxKeyEvent& key, wxWindow* focus) {
  if (key.GetModifiers() == wxMOD_CONTROL && key.GetKeyCode() == 'D') {
    commands_.DownloadSelectedBook();
    return true;
  }
  if (key.GetModifiers() == wxMOD_CONTROL && key.GetKeyCode() == 'F') {
    commands_.SearchFullText();
    return true;
  }
  if (key.HasAnyModifiers() || key.GetKeyCode() != WXK_DELETE) return false;
  if (focus != list_ && !(focus && focus->GetParent() == list_)) return false;
  commands_.RemoveSelectedBook();
  return true;
}

void ShelfWindow::ShowRows(const std::vector<ShelfRow>& rows) { list_->ShowRows(rows); }

void ShelfWindow::ShowRow(std::size_t row, const ShelfRow&) { list_->ShowRow(row); }

void ShelfWindow::ShowProgress(const std::string& text) {
  ControlOf<wxStaticText>(*this, shelf::ProgressText).SetLabelText(Utf8Text(text));
}

void ShelfWindow::ShowDownloadStatus(const std::string& text) {
  ControlOf<wxStaticText>(*this, shelf::DownloadText).SetLabelText(Utf8Text(text));
}

void ShelfWindow::SelectRow(int row) { list_->SelectRow(row); }

void ShelfWindow::EnableBookCommands(bool enabled) {
  for (const int button : {shelf::OpenButton, shelf::RemoveButton, shelf::DownloadButton, shelf::ExportEpubButton,
                           shelf::ExportTxtButton})
    ControlOf<wxWindow>(*this, button).Enable(enabled);
}

bool ShelfWindow::Confirm(const std::string& text) { return AskYesNo(this, Utf8Text(text)); }

ShelfView::RemoveAnswer ShelfWindow::AskRemove(const std::string& text) {
  switch (AskWithButtons(this, Utf8Text(text), Utf8Text(KeepDownloadsButton), Utf8Text(RemoveAllButton),
                         Utf8Text(CancelButton))) {
    case 0: return RemoveAnswer::KeepDownloads;
    case 1: return RemoveAnswer::RemoveAll;
    default: return RemoveAnswer::Cancel;
  }
}

void ShelfWindow::Message(const std::string& text, BoxIcon icon) { ShowMessage(this, Utf8Text(text), icon); }

void ShelfWindow::RunFullTextSearch() {
  FullTextSearchWindow search(session_, this);
  search.ShowModal();
}

void ShelfWindow::ExportSelectedBook(ExportFormat format) { export_.Export(commands_.SelectedBook(), format); }

std::optional<std::filesystem::path> ShelfWindow::ChooseExportFile(const std::filesystem::path& file, ExportFormat format) {
  const std::optional<wxString> chosen =
      ChooseSaveFile({this, wxString::FromUTF8(file.parent_path().string()), wxString::FromUTF8(file.filename().string()),
                      format == ExportFormat::Epub ? "EPUB 电子书 (*.epub)|*.epub" : "文本文件 (*.txt)|*.txt"});
  if (!chosen) return std::nullopt;
  return std::filesystem::path(chosen->utf8_string());
}

// The book is read from its own site, whichever the catalogue shows.
void ShelfWindow::RunReadingWindow() {
  const std::optional<ShelfBook> chosen = commands_.SelectedBook();
  ReadingWindow book(session_, nullptr, &session_.Sites().Of(chosen ? chosen->site : std::string()));
  book.CentreOver(*this);
  book.ShowModal();
}

}  // namespace quillmere
