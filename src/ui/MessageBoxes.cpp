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

// Every box, told or asked, counts as open while its modal loop runs: a
// window closed meanwhile waits for it (AfterBoxes).
int ShowBox(const ShownBox& box) {
  ++BoxesOpen();
  int answer = 0;
  if (Sink()) {
    answer = Sink()(box);
  } else if (box.buttons.size() == 3) {
    wxMessageDialog dialog(box.owner, box.text, box.caption, wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION);
    dialog.SetYesNoCancelLabels(box.buttons[0], box.buttons[1], box.buttons[2]);
    const int chosen = dialog.ShowModal();
    answer = chosen == wxID_YES ? 0 : chosen == wxID_NO ? 1 : 2;
  } else if (box.question) {
    answer = wxMessageBox(box.text, box.caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, box.owner) == wxYES;
  } else {
    const long style = wxOK | (box.icon == BoxIcon::Exclamation ? wxICON_EXCLAMATION : 0);
    wxMessageBox(box.text, box.caption, style, box.owner);
  }
  if (--BoxesOpen() == 0) {
    std::vector<std::function<void()>> after = std::move(AfterLastBox());
    AfterLastBox().clear();
    for (const std::function<void()>& action : after) action();
  }
  return answer;
}

}  // namespace

void ShowMessage(wxWindow* owner, const wxString& text, BoxIcon icon) { ShowBox({owner, text, Name(), icon, false, {}}); }

bool AskYesNo(wxWindow* owner, const wxString& text) { return ShowBox({owner, text, Name(), BoxIcon::None, true, {}}) != 0; }

int AskWithButtons(wxWindow* owner, const wxString& text, const wxString& first, const wxString& second,
                   const wxString& cancel) {
  return ShowBox({owner, text, Name(), BoxIcon::None, true, {first, second, cancel}});
}

bool BoxOpen() { return BoxesOpen() > 0; }

void AfterBoxes(std::function<void()> after) {
  if (BoxOpen()) AfterLastBox().push_back(std::move(after));
  else after();
}

void SetMessageBoxSink(MessageBoxSink sink) { Sink() = std::move(sink); }

void SetApplicationName(const wxString& name) { Name() = name; }

const wxString& ApplicationName() { return Name(); }

std::string UserAgent() { return std::string(Name().utf8_string()); }

}  // namespace quillmere
