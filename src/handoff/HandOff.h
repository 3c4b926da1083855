#pragma once
// in.txt and Address.txt in the current working directory are the only link
// between the catalogue window and the reading window.
#include <stdexcept>
#include <string>

#include "pages/CataloguePage.h"

namespace quillmere {

inline constexpr const char* BookFactsFileName = "in.txt";
inline constexpr const char* BookAddressFileName = "Address.txt";

// Says which file could not be created, written or read, and why.
class HandOffError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void WriteHandOffFiles(const CatalogueRow& row);

struct BookFacts {
  std::string title, latestChapter, author, updateTime;
  bool operator==(const BookFacts&) const = default;
};

BookFacts ReadBookFacts();
std::string ReadBookAddress();

// The in.txt layout, apart from the files, so that it can be tested and
// fuzzed on bytes alone.
std::string FormatBookFacts(const CatalogueRow& row);
BookFacts SplitBookFacts(std::string_view content);

}  // namespace quillmere
