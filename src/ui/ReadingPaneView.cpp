#include "ui/ReadingPaneView.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/TextView.h"
#include "ui/Utf8Text.h"

namespace quillmere {
namespace {

// The text view's own margin on either side, as GTK draws it unstyled.
constexpr int PlainMargin = 2;
// Idle turns the place is scrolled to again, while the layout settles.
constexpr int MostScrolls = 20;
// Scrolls that moved nothing, after which the place has settled.
constexpr int SteadyScrolls = 3;

void OnSettingsChosen(GtkMenuItem*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }

// The view's own menu (cut, copy, paste, select all...) gets the settings
// at its end.
void OnPopulatePopup(GtkTextView*, GtkWidget* popup, gpointer data) {
  if (!GTK_IS_MENU_SHELL(popup)) return;
  GtkWidget* separator = gtk_separator_menu_item_new();
  GtkWidget* item = gtk_menu_item_new_with_label("阅读设置…");
  g_signal_connect(item, "activate", G_CALLBACK(OnSettingsChosen), data);
  gtk_menu_shell_append(GTK_MENU_SHELL(popup), separator);
  gtk_menu_shell_append(GTK_MENU_SHELL(popup), item);
  gtk_widget_show(separator);
  gtk_widget_show(item);
}

GtkAdjustment* VerticalOf(GtkTextView* view) { return gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)); }

}  // namespace

ReadingPaneView::ReadingPaneView(wxTextCtrl& pane, std::function<void()> settings)
    : pane_(pane), view_(TextViewOf(pane)), settings_(std::move(settings)), templateFont_(pane.GetFont()) {
  // No style of wxWidgets' own over the text: the text goes in bare, and the
  // view's style alone says how it looks.
  pane_.wxTextCtrlBase::SetDefaultStyle(wxTextAttr());
  g_signal_connect(view_, "populate-popup", G_CALLBACK(OnPopulatePopup), &settings_);
  pane_.Bind(wxEVT_IDLE, &ReadingPaneView::OnIdle, this);
  pane_.Bind(wxEVT_SIZE, &ReadingPaneView::OnSize, this);
}

// The pane may outlive this object for a moment while its window goes.
ReadingPaneView::~ReadingPaneView() {
  pane_.Unbind(wxEVT_IDLE, &ReadingPaneView::OnIdle, this);
  pane_.Unbind(wxEVT_SIZE, &ReadingPaneView::OnSize, this);
  g_signal_handlers_disconnect_by_data(view_, &settings_);
  if (colours_) g_object_unref(colours_);
}

// One em: the width of a full-width character in the pane's font.
int ReadingPaneView::EmPixels() const { return std::max(1, pane_.GetTextExtent(Utf8Text("　")).x); }

void ReadingPaneView::ShowLook(const ReadingLook& look, int points) {
  const std::int64_t top = FirstShownCharacter();
  wxFont font = templateFont_;
  if (!look.font.empty()) font.SetFaceName(Utf8Text(look.font));
  font.SetPointSize(points);
  // wxTextCtrl's own SetFont puts the whole text in again, with the font as
  // a tag over it (a tag the view's style could not override); the view's
  // style takes the font instead.
  pane_.wxWindow::SetFont(font);

  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(view_));
  if (colours_) {
    gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(colours_));
    g_object_unref(colours_);
    colours_ = nullptr;
  }
  if (const auto colours = ColoursOf(look)) {
    const std::string css = "textview, textview text { color: " + ColourText(colours->text) +
                            "; background-color: " + ColourText(colours->page) + "; }";
    colours_ = gtk_css_provider_new();
    gtk_css_provider_load_from_data(colours_, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(colours_), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }

  const int em = EmPixels();
  const int lineHeight = pane_.GetCharHeight();
  const int extra = static_cast<int>(std::lround(lineHeight * (look.lineSpacing - SingleLineSpacing) / 100.0));
  gtk_text_view_set_pixels_inside_wrap(view_, extra);
  gtk_text_view_set_pixels_below_lines(view_, extra);
  gtk_text_view_set_pixels_above_lines(view_, static_cast<int>(std::lround(em * look.paragraphSpacing / 100.0)));
  gtk_text_view_set_indent(view_, look.indent * em);
  pageWidth_ = look.pageWidth;
  SetMargins();
  ShowPlace({PanePlace::Kind::At, top});
}

// Lines of PageWidth characters, centred; the plain margins when the pane is
// narrower than that or no width is set.
void ReadingPaneView::SetMargins() {
  int margin = PlainMargin;
  if (pageWidth_ > 0) {
    const int text = pageWidth_ * EmPixels();
    const int width = gtk_widget_get_allocated_width(GTK_WIDGET(view_));
    margin = std::max(PlainMargin, (width - text) / 2);
  }
  if (gtk_text_view_get_left_margin(view_) == margin && gtk_text_view_get_right_margin(view_) == margin) return;
  gtk_text_view_set_left_margin(view_, margin);
  gtk_text_view_set_right_margin(view_, margin);
}

// The view lays a long text out bit by bit at idle time and places lines by
// their estimated heights until then: the place is scrolled to at once, and
// again at idle time until the line holding it stays at the top (or the
// bottom, for the end).
void ReadingPaneView::ShowPlace(PanePlace place) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view_);
  GtkTextIter at;
  switch (place.kind) {
    case PanePlace::Kind::Top: gtk_text_buffer_get_start_iter(buffer, &at); break;
    case PanePlace::Kind::End: gtk_text_buffer_get_end_iter(buffer, &at); break;
    case PanePlace::Kind::At:
      gtk_text_buffer_get_iter_at_offset(buffer, &at,
                                         static_cast<gint>(std::clamp<std::int64_t>(place.character, 0, G_MAXINT)));
      break;
  }
  if (!place_) place_ = gtk_text_buffer_create_mark(buffer, nullptr, &at, TRUE);
  else gtk_text_buffer_move_mark(buffer, place_, &at);
  gtk_text_buffer_place_cursor(buffer, &at);
  toEnd_ = place.kind == PanePlace::Kind::End;
  scrollsLeft_ = MostScrolls;
  steadyScrolls_ = 0;
  ScrollToPlace();
}

void ReadingPaneView::ScrollToPlace() {
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_mark(gtk_text_view_get_buffer(view_), &at, place_);
  const double before = gtk_adjustment_get_value(VerticalOf(view_));
  gtk_text_view_scroll_to_iter(view_, &at, 0.0, TRUE, 0.0, toEnd_ ? 1.0 : 0.0);
  steadyScrolls_ = gtk_adjustment_get_value(VerticalOf(view_)) == before ? steadyScrolls_ + 1 : 0;
  if (steadyScrolls_ >= SteadyScrolls) scrollsLeft_ = 0;
}

void ReadingPaneView::OnSize(wxSizeEvent& event) {
  event.Skip();
  SetMargins();
}

void ReadingPaneView::OnIdle(wxIdleEvent& event) {
  event.Skip();
  if (scrollsLeft_ <= 0) return;
  --scrollsLeft_;
  ScrollToPlace();
  if (scrollsLeft_ > 0) event.RequestMore();
}

std::int64_t ReadingPaneView::FirstShownCharacter() const {
  GdkRectangle shown;
  gtk_text_view_get_visible_rect(view_, &shown);
  GtkTextIter at;
  gtk_text_view_get_iter_at_location(view_, &at, shown.x, shown.y);
  if (!gtk_text_view_starts_display_line(view_, &at)) gtk_text_view_backward_display_line_start(view_, &at);
  return gtk_text_iter_get_offset(&at);
}

bool ReadingPaneView::AtTop() const { return gtk_adjustment_get_value(VerticalOf(view_)) <= 0.5; }

bool ReadingPaneView::AtEnd() const {
  GtkAdjustment* vertical = VerticalOf(view_);
  return gtk_adjustment_get_value(vertical) + gtk_adjustment_get_page_size(vertical) >=
         gtk_adjustment_get_upper(vertical) - 0.5;
}

}  // namespace quillmere
