#include "windows/ShelfWindow.h"

#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ui/ButtonCommands.h"
#include "ui/Controls.h"
#include "ui/DialogKeys.h"
#include "ui/ListStyle.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"
#include "ui/Resources.h"
#include "ui/SaveFileDialog.h"
#include "ui/Utf8Text.h"
#include "windows/FullTextSearchWindow.h"
#include "windows/ReadingWindow.h"
#include "windows/ShelfControls.h"
#include "windows/ShelfList.h"

namespace quillmere {

ShelfWindow::ShelfWindow(const Settings& settings, Library& library, TextSize& textSize, wxWindow* parent)
    : settings_(settings), library_(library), textSize_(textSize),
      check_(PostToWindows(), ApplicationName().utf8_string()), commands_(*this, library, check_),
      export_(*this, library.File(), wxStandardPaths::Get().GetDocumentsDir().utf8_string(), PostToWindows()) {
  wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", shelf::Layout));
  list_ = &ControlOf<ShelfListCtrl>(*this, shelf::BookList);
  StyleReportList(*list_, {{"书名", 150}, {"作者", 80}, {"读到", 170}, {"最新章节", 170}, {"更新", 80}});
  SetIcons(ProgramIcons());
  BindCommands();
  Fit();
}

bool ShelfWindow::Show(bool show) {
  if (show && !started_) {
    started_ = true;
    commands_.Open();
  }
  return wxDialog::Show(show);
}

void ShelfWindow::BindCommands() {
  BindButtonCommands(*this, commands_,
                     {{shelf::OpenButton, &ShelfCommands::OpenSelectedBook},
                      {shelf::RemoveButton, &ShelfCommands::RemoveSelectedBook},
                      {shelf::CheckButton, &ShelfCommands::CheckAll},
                      {shelf::FullTextSearchButton, &ShelfCommands::SearchFullText}});
  OnListDoubleClick(*list_, [this] { commands_.OpenSelectedBook(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExportSelectedBook(ExportFormat::Epub); }, shelf::ExportEpubButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExportSelectedBook(ExportFormat::Txt); }, shelf::ExportTxtButton);
  ControlOf<wxTextCtrl>(*this, shelf::FilterEdit).Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    commands_.Filter(event.GetString().utf8_string());
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  // Esc stops a check under way; with none, it closes the window.
  const auto stopChecking = [this] {
    if (!commands_.Checking()) return false;
    commands_.StopCheck();
    return true;
  };
  const auto enter = [this](wxWindow* focus) {
    if (focus == list_ || (focus && focus->GetParent() == list_)) {
      commands_.OpenSelectedBook();
      return true;
    }
    return false;
  };
  BindDialogKeys(*this, {shelf::Layout, stopChecking, [this] { EndModal(wxID_CANCEL); }, enter,
                         [this](const wxKeyEvent& key, wxWindow* focus) { return TakeKey(key, focus); }});
}

// Delete on the list removes the selected book, after a yes; Ctrl+F,
// wherever the focus is, searches the downloaded chapters.
bool ShelfWindow::TakeKey(const wxKeyEvent& key, wxWindow* focus) {
  if (key.GetModifiers() == wxMOD_CONTROL && key.GetKeyCode() == 'F') {
    commands_.SearchFullText();
    return true;
  }
  if (key.HasAnyModifiers() || key.GetKeyCode() != WXK_DELETE) return false;
  if (focus != list_ && !(focus && focus->GetParent() == list_)) return false;
  commands_.RemoveSelectedBook();
  return true;
}

void ShelfWindow::ShowBooks(const std::vector<ShelfBook>& books) { list_->ShowBooks(books); }

void ShelfWindow::ShowRow(std::size_t row, const ShelfBook& book, const std::string& mark) {
  list_->ShowRow(row, book, mark);
}

void ShelfWindow::ShowProgress(const std::string& text) {
  ControlOf<wxStaticText>(*this, shelf::ProgressText).SetLabelText(Utf8Text(text));
}

int ShelfWindow::SelectedRow() const { return list_->SelectedRow(); }

void ShelfWindow::SelectRow(int row) { list_->SelectRow(row); }

bool ShelfWindow::Confirm(const std::string& text) { return AskYesNo(this, Utf8Text(text)); }

void ShelfWindow::Message(const std::string& text, BoxIcon icon) { ShowMessage(this, Utf8Text(text), icon); }

void ShelfWindow::RunFullTextSearch() {
  FullTextSearchWindow search(settings_, library_, textSize_, this);
  search.ShowModal();
}

void ShelfWindow::ExportSelectedBook(ExportFormat format) {
  const int row = SelectedRow();
  export_.Export(row >= 0 ? std::optional(commands_.Books()[static_cast<std::size_t>(row)]) : std::nullopt, format);
}

std::optional<std::filesystem::path> ShelfWindow::ChooseExportFile(const std::filesystem::path& file, ExportFormat format) {
  const std::optional<wxString> chosen =
      ChooseSaveFile({this, wxString::FromUTF8(file.parent_path().string()), wxString::FromUTF8(file.filename().string()),
                      format == ExportFormat::Epub ? "EPUB 电子书 (*.epub)|*.epub" : "文本文件 (*.txt)|*.txt"});
  if (!chosen) return std::nullopt;
  return std::filesystem::path(chosen->utf8_string());
}

void ShelfWindow::RunReadingWindow() {
  ReadingWindow book(settings_, library_, textSize_);
  book.CentreOver(*this);
  book.ShowModal();
}

}  // namespace quillmere
