#pragma once
// Every save-file dialog of the program goes through ChooseSaveFile, so that
// the tests can answer it (and see what it offered) without a modal loop, as
// they answer message boxes.
#include <functional>
#include <optional>

#include <wx/string.h>
#include <wx/window.h>

namespace quillmere {

struct SaveFileRequest {
  wxWindow* owner = nullptr;
  wxString folder, name;  // offered: where, and the file's name
  wxString wildcard;      // the dialog's filter, "EPUB 电子书 (*.epub)|*.epub"
};

// The toolkit's save dialog, which asks before replacing a file; the full
// path chosen, nullopt when cancelled.
std::optional<wxString> ChooseSaveFile(const SaveFileRequest& request);

// Replaces the real dialog; an empty sink restores it.
using SaveFileSink = std::function<std::optional<wxString>(const SaveFileRequest&)>;
void SetSaveFileSink(SaveFileSink sink);

}  // namespace quillmere
