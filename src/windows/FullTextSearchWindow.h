#pragma once
// The full-text search window, "全文搜索": words looked for in the chapters
// downloaded into the library, each result a row of book, chapter and the
// text around the words. It binds the controls and shows; the commands
// themselves are FullTextSearchCommands'.
#include <wx/dialog.h>

#include "commands/FullTextSearchCommands.h"
#include "session/Session.h"
#include "ui/ReportList.h"

class wxTextCtrl;

namespace quillmere {

class FullTextSearchWindow : public wxDialog, private FullTextSearchView {
 public:
  // session must outlive the window; the reading windows it opens get it
  // too.
  FullTextSearchWindow(Session& session, wxWindow* parent);

  const FullTextSearchCommands& Commands() const { return commands_; }
  TextRowsList* HitList() const { return list_; }
  wxTextCtrl* WordsEdit() const { return words_; }

 private:
  // FullTextSearchView
  void ShowHits(const std::vector<SearchHit>& hits) override;
  void ShowStatus(const std::string& text) override;
  void SelectRow(int row) override;
  void Message(const std::string& text, BoxIcon icon) override;
  void RunReadingWindow(const std::string& chapterAddress) override;

  void BindCommands();
  void Search();

  Session& session_;
  TextRowsList* list_ = nullptr;
  wxTextCtrl* words_ = nullptr;
  FullTextSearchCommands commands_;
};

}  // namespace quillmere
