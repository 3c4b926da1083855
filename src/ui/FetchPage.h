#pragma once
// A fetch as the windows see it: on failure the fetcher's own error text
// (exclamation icon) and then the caller's failure text (no icon) have been
// shown before this returns nullopt.
#include <optional>
#include <string>

#include <wx/string.h>
#include <wx/window.h>

namespace quillmere {

// The second box after most failed fetches.
extern const wxString NetworkFailureMessage;
// The second box after a failed catalogue list load.
extern const wxString ListLoadFailureMessage;

std::optional<std::string> FetchPage(wxWindow* owner, const std::string& address,
                                     const wxString& failureText);

}  // namespace quillmere
