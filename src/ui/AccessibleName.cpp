#include "ui/AccessibleName.h"

#include <stdexcept>
#include <string>

#include <gtk/gtk.h>
#include <wx/control.h>
#include <wx/dataview.h>
#include <wx/pickerbase.h>

#include "ui/Utf8Text.h"

namespace quillmere {
namespace {

// The widget that holds the control's content and takes its focus, which is
// the one a screen reader lands on: for a picker, its button.
GtkWidget* ContentWidget(wxWindow& control) {
  if (auto* list = dynamic_cast<wxDataViewCtrl*>(&control)) return list->GtkGetTreeView();
  if (auto* picker = dynamic_cast<wxPickerBase*>(&control)) return picker->GetPickerCtrl()->GetConnectWidget();
  return control.GetConnectWidget();
}

}  // namespace

// A choice's list of rows is a menu of its own, reached from the choice:
// it goes by the same name.
void NameForScreenReaders(wxWindow& control, const wxString& name) {
  AtkObject* accessible = gtk_widget_get_accessible(ContentWidget(control));
  if (!accessible) return;
  atk_object_set_name(accessible, name.utf8_str());
  if (atk_object_get_role(accessible) != ATK_ROLE_COMBO_BOX) return;
  for (int k = 0; k < atk_object_get_n_accessible_children(accessible); ++k) {
    AtkObject* child = atk_object_ref_accessible_child(accessible, k);
    if (atk_object_get_role(child) == ATK_ROLE_MENU) atk_object_set_name(child, name.utf8_str());
    g_object_unref(child);
  }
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
