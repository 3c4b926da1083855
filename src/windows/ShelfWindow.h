#pragma once
// The bookshelf window, "我的书架": the library's books, most recently read
// first, checked for new chapters as the window opens. It binds the controls
// and shows; the commands themselves are ShelfCommands'.
#include <wx/dialog.h>

#include "commands/ShelfCommands.h"
#include "commands/ShelfExport.h"
#include "session/Session.h"

namespace quillmere {

class ShelfListCtrl;

class ShelfWindow : public wxDialog, private ShelfView, private ShelfExportView {
 public:
  // session must outlive the window; the windows it opens get it too. The
  // check, the download and the export are the session's; the shelf loads
  // when the window is first shown.
  ShelfWindow(Session& session, wxWindow* parent);

  bool Show(bool show = true) override;

  const ShelfCommands& Commands() const { return commands_; }
  ShelfListCtrl* BookList() const { return list_; }

 private:
  // ShelfView
  void ShowRows(const std::vector<ShelfRow>& rows) override;
  void ShowRow(std::size_t row, const ShelfRow& shown) override;
  void ShowProgress(const std::string& text) override;
  void ShowDownloadStatus(const std::string& text) override;
  void SelectRow(int row) override;
  void EnableBookCommands(bool enabled) override;
  bool Confirm(const std::string& text) override;
  RemoveAnswer AskRemove(const std::string& text) override;
  void Message(const std::string& text, BoxIcon icon) override;
  void RunReadingWindow() override;
  void RunFullTextSearch() override;
  // ShelfExportView
  std::optional<std::filesystem::path> ChooseExportFile(const std::filesystem::path& file, ExportFormat format) override;
  void ExportSelectedBook(ExportFormat format);

  void BindCommands();
  bool TakeKey(const wxKeyEvent& key, wxWindow* focus);

  Session& session_;
  bool started_ = false;
  ShelfListCtrl* list_ = nullptr;
  ShelfCommands commands_;
  ShelfExport export_;
};

}  // namespace quillmere
