#pragma once
// A control of a window built from its layout, found by the number its
// controls header gives it (the layouts name controls by these numbers, and
// the toolkit makes the number the control's id).
#include <stdexcept>
#include <string>

#include <wx/window.h>

namespace quillmere {

// Throws when window holds no control id of that kind: a layout that does
// not match its header.
template <class Control>
Control& ControlOf(const wxWindow& window, int id) {
  auto* control = dynamic_cast<Control*>(window.FindWindow(id));
  if (!control) throw std::logic_error("no control " + std::to_string(id) + " of the expected kind");
  return *control;
}

}  // namespace quillmere
