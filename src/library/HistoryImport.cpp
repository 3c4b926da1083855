#include "library/HistoryImport.h"

#include <system_error>

#include "userfiles/UserFolders.h"

namespace quillmere {
namespace {

std::string Quoted(const std::filesystem::path& path) { return "“" + path.string() + "”"; }

}  // namespace

std::optional<std::string> ImportHistoryFile(LibraryStore& store, const std::filesystem::path& historyFile) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(historyFile, error))) return std::nullopt;
  std::vector<HistoryBook> books;
  std::optional<std::string> problem;
  try {
    problem = ParseHistory(ReadFileWithoutLinks(historyFile), books);
  } catch (const UserFolderError& unreadable) {
    problem = unreadable.what();
  }
  try {
    if (problem) {
      const auto aside = RenameWithoutOverwriting(historyFile, historyFile.string() + ".damaged");
      return "旧的阅读记录" + Quoted(historyFile) + "不能导入（" + *problem + "），已改名为" + Quoted(aside);
    }
    store.Import(books, LibraryNow());
    const auto done = RenameWithoutOverwriting(historyFile, historyFile.string() + ".imported");
    std::size_t chapters = 0;
    for (const HistoryBook& book : books) chapters += book.chapters.size();
    return "旧的阅读记录（" + std::to_string(books.size()) + " 本书，" + std::to_string(chapters) +
           " 个章节）已导入书库，原文件改名为" + Quoted(done);
  } catch (const UserFolderError& cannotRename) {
    // Another program starting at the same time may have taken it first;
    // importing twice changes nothing.
    return std::string(cannotRename.what());
  }
}

}  // namespace quillmere
