#include "userfiles/HandOff.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

#include "text/ByteSearch.h"
#include "userfiles/FileDescriptor.h"
#include "userfiles/UserFolders.h"

namespace quillmere {
namespace {

constexpr std::string_view Terminator = "*.*";

// The windows catch HandOffError alone; a folder or file that cannot be used
// is one more reason the hand-off failed.
template <typename Action>
auto WithHandOffError(Action action) {
  try {
    return action();
  } catch (const UserFolderError& error) {
    throw HandOffError(error.what());
  }
}

std::string ReadHandOffFile(const char* name) {
  return WithHandOffError([name] { return ReadFileWithoutLinks(HandOffFolder() / name); });
}

// Removes a program's hand-off folder in the root open at root: the files in
// it, then the folder. Nothing is followed; whatever cannot be removed (a
// folder someone put inside) is left, and so is the folder then.
void RemoveProgramFolder(int root, const std::string& name) {
  const int opened = openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (opened < 0) return;
  DIR* entries = fdopendir(opened);
  if (entries == nullptr) {
    close(opened);
    return;
  }
  while (const dirent* entry = readdir(entries)) {
    const std::string_view entryName = entry->d_name;
    if (entryName != "." && entryName != "..") unlinkat(dirfd(entries), entry->d_name, 0);
  }
  closedir(entries);
  unlinkat(root, name.c_str(), AT_REMOVEDIR);
}

bool IsProcessId(std::string_view name) {
  return !name.empty() && name.size() < 10 && name.front() != '0' &&
         name.find_first_not_of("0123456789") == std::string_view::npos;
}

// A process that is gone; one of another user's that still runs answers
// EPERM and counts as running.
bool HasEnded(pid_t process) { return kill(process, 0) != 0 && errno == ESRCH; }

}  // namespace

HandOffFolderLease::HandOffFolderLease() {
  if (PinnedHandOffFolder()) {
    CheckPinnedFolder(*PinnedHandOffFolder());
    return;
  }
  const FileDescriptor root(open(HandOffRoot().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (root.Get() < 0) return;  // no program has handed anything off yet
  DIR* entries = fdopendir(dup(root.Get()));
  if (entries == nullptr) return;
  std::vector<std::string> ended;
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    if (IsProcessId(name) && HasEnded(static_cast<pid_t>(std::stol(name)))) ended.push_back(name);
  }
  closedir(entries);
  for (const std::string& name : ended) RemoveProgramFolder(root.Get(), name);
}

HandOffFolderLease::~HandOffFolderLease() {
  if (PinnedHandOffFolder()) return;
  try {
    const FileDescriptor root(open(HandOffRoot().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.Get() >= 0) RemoveProgramFolder(root.Get(), std::to_string(getpid()));
  } catch (const UserFolderError&) {
    // Without a home folder there was no root to hand off in.
  }
}

std::string FormatBookFacts(const CatalogueRow& row) {
  std::string content;
  for (const std::string* field : {&row.title, &row.latestChapter, &row.author, &row.updateTime}) {
    content += *field;
    content += Terminator;
  }
  return content;
}

BookFacts SplitBookFacts(std::string_view content) {
  BookFacts facts;
  long cursor = 0;
  for (std::string* field : {&facts.title, &facts.latestChapter, &facts.author, &facts.updateTime}) {
    // Find gives -1 for a cursor at the end, which leaves this and every
    // later field empty, as a missing terminator does.
    const long end = Find(content, Terminator, cursor);
    if (end < 0) break;
    *field = std::string(content.substr(static_cast<std::size_t>(cursor), static_cast<std::size_t>(end - cursor)));
    cursor = end + static_cast<long>(Terminator.size());
  }
  return facts;
}

void WriteHandOffFiles(const CatalogueRow& row) {
  WithHandOffError([&row] {
    PrepareHandOffFolder();
    const std::filesystem::path folder = HandOffFolder();
    WriteFileAtomically(folder / BookFactsFileName, FormatBookFacts(row));
    WriteFileAtomically(folder / BookAddressFileName, row.bookAddress);
  });
}

BookFacts ReadBookFacts() { return SplitBookFacts(ReadHandOffFile(BookFactsFileName)); }

std::string ReadBookAddress() { return ReadHandOffFile(BookAddressFileName); }

}  // namespace quillmere
