#include "ui/AccessibleName.h"

#include <gtk/gtk.h>
#include <wx/dataview.h>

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

}  // namespace quillmere
