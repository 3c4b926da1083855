#pragma once
// Words of two characters, most Chinese words, are shorter than the
// trigram index's terms; they are found through it all the same. A text
// holds such a word where one of its trigrams starts with it, or, where no
// trigram can, as its last two characters, which the library keeps apart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/Database.h"

namespace quillmere {

// A string of the index's query language that stands for text as written
// (UTF-8): a phrase, its double quotes doubled.
std::string IndexPhrase(std::string_view text);

// Whether word (two characters, UTF-8) can be looked up through the index:
// the index folds the case of every letter, and the lookup folds only
// ASCII's, so a word with another cased letter is searched for in the texts.
bool FoundThroughTrigrams(std::string_view word);

// The index rows (chapter_texts ids) whose text holds word, ascending,
// ignoring the case of ASCII letters as the index does.
std::vector<std::int64_t> ChaptersHolding(Database& db, std::string_view word);

}  // namespace quillmere
