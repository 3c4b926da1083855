#include "ui/MessageBoxes.h"

#include <utility>
#include <vector>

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

int& BoxesOpen() {
  static int open = 0;
  return open;
}

std::vector<std::function<void()>>& AfterLastBox() {
  static std::vector<std::function<void()>> after;
  return after;
}

}  // namespace

void ShowMessage(wxWindow* owner, const wxString& text, BoxIcon icon) {
  ShownBox box{owner, text, Name(), icon};
  ++BoxesOpen();
  if (Sink()) {
    Sink()(box);
  } else {
    const long style = wxOK | (icon == BoxIcon::Exclamation ? wxICON_EXCLAMATION : 0);
    wxMessageBox(box.text, box.caption, style, owner);
  }
  if (--BoxesOpen() > 0) return;
  std::vector<std::function<void()>> after = std::move(AfterLastBox());
  AfterLastBox().clear();
  for (const std::function<void()>& action : after) action();
}

bool BoxOpen() { return BoxesOpen() > 0; }

void AfterBoxes(std::function<void()> after) {
  if (BoxOpen()) AfterLastBox().push_back(std::move(after));
  else after();
}

void SetMessageBoxSink(MessageBoxSink sink) { Sink() = std::move(sink); }

void SetApplicationName(const wxString& name) { Name() = name; }

const wxString& ApplicationName() { return Name(); }

}  // namespace quillmere
