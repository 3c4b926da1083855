#include "ui/TextView.h"

#include <gtk/gtk.h>

#include <wx/event.h>

namespace quillmere {

GtkTextView* TextViewOf(wxTextCtrl& control) {
  GtkWidget* scrolled = static_cast<GtkWidget*>(control.GetHandle());
  GtkWidget* child = GTK_IS_BIN(scrolled) ? gtk_bin_get_child(GTK_BIN(scrolled)) : scrolled;
  return GTK_TEXT_VIEW(child);
}

// The buffer's changes reach wxWidgets as a text event and a mark of an
// edit; blocking the one and discarding the other leaves the control as
// ChangeValue would.
void ChangeValueUtf8(wxTextCtrl& control, std::string_view utf8) {
  wxEventBlocker quiet(&control, wxEVT_TEXT);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(TextViewOf(control));
  gtk_text_buffer_set_text(buffer, utf8.data(), static_cast<gint>(utf8.size()));
  GtkTextIter start;
  gtk_text_buffer_get_start_iter(buffer, &start);
  gtk_text_buffer_place_cursor(buffer, &start);
  control.DiscardEdits();
}

}  // namespace quillmere
