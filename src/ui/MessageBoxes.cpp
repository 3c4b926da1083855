#include "ui/MessageBoxes.h"

#include <utility>

#include <wx/msgdlg.h>

namespace quillmere {
namespace {

MessageBoxSink& Sink() {
  static MessageBoxSink sink;
  return sink;
}

wxString& Name() {
  static wxString name;
  return name;
}

}  // namespace

void ShowMessage(wxWindow* owner, const wxString& text, BoxIcon icon) {
  ShownBox box{owner, text, Name(), icon};
  if (Sink()) {
    Sink()(box);
    return;
  }
  const long style = wxOK | (icon == BoxIcon::Exclamation ? wxICON_EXCLAMATION : 0);
  wxMessageBox(box.text, box.caption, style, owner);
}

bool AskYesNo(wxWindow* owner, const wxString& text) {
  ShownBox box{owner, text, Name(), BoxIcon::None, true};
  if (Sink()) return Sink()(box);
  return wxMessageBox(box.text, box.caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, owner) == wxYES;
}

void SetMessageBoxSink(MessageBoxSink sink) { Sink() = std::move(sink); }

void SetApplicationName(const wxString& name) { Name() = name; }

const wxString& ApplicationName() { return Name(); }

}  // namespace quillmere
