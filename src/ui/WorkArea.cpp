#include "ui/WorkArea.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/scrolwin.h>

namespace quillmere {
namespace {

// Scroll steps of the panel, in pixels.
constexpr int ScrollStep = 16;

}  // namespace

wxRect WorkAreaOf(const wxWindow& window) {
  const int index = wxDisplay::GetFromWindow(&window);
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

void FitWithinWorkArea(wxTopLevelWindow& window) {
  window.Fit();
  const wxRect area = WorkAreaOf(window);
  const wxSize whole = window.GetSize();
  if (whole.x <= area.width && whole.y <= area.height) return;
  if (auto* panel = dynamic_cast<wxScrolledWindow*>(window.FindWindow("panel"))) {
    panel->SetVirtualSize(panel->GetSize());
    // Only the way that does not fit scrolls: the reading window narrows
    // and widens its view of the panel on purpose.
    panel->SetScrollRate(whole.x > area.width ? ScrollStep : 0, whole.y > area.height ? ScrollStep : 0);
  }
  window.SetSize(std::min(whole.x, area.width), std::min(whole.y, area.height));
}

void KeepInsideWorkArea(wxTopLevelWindow& window) {
  const wxRect area = WorkAreaOf(window);
  const wxRect place = window.GetScreenRect();
  const int x = std::max(area.x, std::min(place.x, area.GetRight() + 1 - place.width));
  const int y = std::max(area.y, std::min(place.y, area.GetBottom() + 1 - place.height));
  if (x != place.x || y != place.y) window.Move(x, y);
}

}  // namespace quillmere
