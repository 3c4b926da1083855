#include "ui/FetchPage.h"

#include <wx/utils.h>

#include "ui/MessageBoxes.h"
#include "ui/Utf8Text.h"
#include "site/PageFetcher.h"

namespace quillmere {

const wxString NetworkFailureMessage = Utf8Text("网络链接错误，请检查您的网络链接有无错误！！！");
const wxString ListLoadFailureMessage = Utf8Text("错误");

std::optional<std::string> FetchPage(wxWindow* owner, const std::string& address,
                                     const wxString& failureText) {
  wxBusyCursor busy;
  FetchResult result = FetchPageText(address, std::string(ApplicationName().utf8_string()));
  if (result.ok) return std::move(result.pageText);
  ShowMessage(nullptr, Utf8Text(result.errorText), BoxIcon::Exclamation);
  ShowMessage(owner, failureText);
  return std::nullopt;
}

}  // namespace quillmere
