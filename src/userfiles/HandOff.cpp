#include "userfiles/HandOff.h"

#include <filesystem>
#include <string_view>

#include "text/ByteSearch.h"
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

}  // namespace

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
    const std::filesystem::path folder = HandOffFolder();
    PreparePrivateFolder(folder);
    WriteFileAtomically(folder / BookFactsFileName, FormatBookFacts(row));
    WriteFileAtomically(folder / BookAddressFileName, row.bookAddress);
  });
}

BookFacts ReadBookFacts() { return SplitBookFacts(ReadHandOffFile(BookFactsFileName)); }

std::string ReadBookAddress() { return ReadHandOffFile(BookAddressFileName); }

}  // namespace quillmere
