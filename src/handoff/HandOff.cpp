#include "handoff/HandOff.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "site/ByteSearch.h"

namespace quillmere {
namespace {

constexpr std::string_view Terminator = "*.*";

[[noreturn]] void Fail(const char* doing, const char* file) {
  throw HandOffError(std::string(doing) + " " + file + ": " + std::strerror(errno));
}

// Creates or empties the file first, so nothing of a longer earlier content
// survives.
void WriteFile(const char* name, std::string_view content) {
  errno = 0;
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) Fail("Cannot create", name);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) Fail("Cannot write", name);
}

// The whole file, however long: a cut at some buffer size would hand the
// reading window a truncated address.
std::string ReadFile(const char* name) {
  errno = 0;
  std::ifstream in(name, std::ios::binary);
  if (!in) Fail("Cannot read", name);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail("Cannot read", name);
  return content;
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
  WriteFile(BookFactsFileName, FormatBookFacts(row));
  WriteFile(BookAddressFileName, row.bookAddress);
}

BookFacts ReadBookFacts() { return SplitBookFacts(ReadFile(BookFactsFileName)); }

std::string ReadBookAddress() { return ReadFile(BookAddressFileName); }

}  // namespace quillmere
