#pragma once
// A window's push buttons, each bound to one command of its command object.
#include <initializer_list>
#include <utility>

#include <wx/window.h>

namespace quillmere {

template <class Commands>
void BindButtonCommands(wxWindow& window, Commands& commands,
                        std::initializer_list<std::pair<int, void (Commands::*)()>> buttons) {
  for (const auto& [id, command] : buttons)
    window.Bind(wxEVT_BUTTON, [&commands, command = command](wxCommandEvent&) { (commands.*command)(); }, id);
}

}  // namespace quillmere
