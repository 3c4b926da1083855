#include "ui/SaveFileDialog.h"

#include <utility>

#include <wx/filedlg.h>

#include "ui/MessageBoxes.h"

namespace quillmere {
namespace {

SaveFileSink& Sink() {
  static SaveFileSink sink;
  return sink;
}

}  // namespace

std::optional<wxString> ChooseSaveFile(const SaveFileRequest& request) {
  if (Sink()) return Sink()(request);
  wxFileDialog dialog(request.owner, ApplicationName(), request.folder, request.name, request.wildcard,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetPath();
}

void SetSaveFileSink(SaveFileSink sink) { Sink() = std::move(sink); }

}  // namespace quillmere
