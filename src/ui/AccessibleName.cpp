#include "ui/AccessibleName.h"

#include <stdexcept>
#include <string>

#include <gtk/gtk.h>
#include <wx/control.h>
#include <wx/dataview.h>

#include "ui/Utf8Text.h"

namespace quillmere {
namespace {

// The widget that holds the control's content and takes its focus, which is
// the one a screen reader lands on.
GtkWidget* ContentWidget(wxWindow& control) {
  if (auto* list = dynamic_cast<wxDataViewCtrl*>(&control)) return list->GtkGetTreeView();
  return control.GetConnectWidget();
}

}  // namespace

void NameForScreenReaders(wxWindow& control, const wxString& name) {
  if (AtkObject* accessible = gtk_widget_get_accessible(ContentWidget(control)))
    atk_object_set_name(accessible, name.utf8_str());
}

void NameByCaption(wxWindow& control, const wxWindow& caption) {
  const auto* text = dynamic_cast<const wxControl*>(&caption);
  wxString name = text ? text->GetLabelText() : caption.GetLabel();
  name.Trim();
  if (name.EndsWith(Utf8Text("：")) || name.EndsWith(":")) name.RemoveLast();
  NameForScreenReaders(control, name.Trim());
}

void NameByCaption(wxWindow& control, const wxWindow& window, const char* caption) {
  const wxWindow* found = window.FindWindow(caption);
  if (!found) throw std::logic_error(std::string("no caption ") + caption + " in the layout");
  NameByCaption(control, *found);
}

}  // namespace quillmere
