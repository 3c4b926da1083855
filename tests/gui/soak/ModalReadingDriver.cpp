#include "gui/soak/ModalReadingDriver.h"

#include <exception>
#include <utility>

#include <gtest/gtest.h>
#include <wx/app.h>

namespace quillmere::testing {

ModalReadingDriver::ModalReadingDriver(std::function<void(ReadingWindow&)> drive) : drive_(std::move(drive)) {
  Register();
}

int ModalReadingDriver::Enter(wxDialog* dialog) {
  auto* reading = dynamic_cast<ReadingWindow*>(dialog);
  if (!reading) {
    ADD_FAILURE() << "an unexpected modal dialog: " << dialog->GetTitle().utf8_string();
    return wxID_CANCEL;
  }
  // The call comes before the window is shown; the drive waits for the
  // modal loop, which handles the call queued here.
  wxTheApp->CallAfter([this, window = wxWeakRef<ReadingWindow>(reading)] { DriveOnceModal(window); });
  return wxID_NONE;
}

void ModalReadingDriver::DriveOnceModal(wxWeakRef<ReadingWindow> window) {
  if (!window) return;
  if (!window->IsModal()) {
    wxTheApp->CallAfter([this, window] { DriveOnceModal(window); });
    return;
  }
  // A failure must not escape into the toolkit's loop, which would leave the
  // window running with nobody to end it.
  try {
    drive_(*window);
  } catch (const std::exception& error) {
    ADD_FAILURE() << "driving the reading window: " << error.what();
  }
  if (window && window->IsModal()) window->EndModal(wxID_CANCEL);
}

}  // namespace quillmere::testing
