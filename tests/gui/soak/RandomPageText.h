#pragma once
// What a user might type into the catalogue window's page edit before GO:
// numbers in and out of range, with blanks and signs around them, numbers
// too large for any integer, letters, Chinese, nothing at all.
#include <random>
#include <string>

namespace quillmere::testing {

// UTF-8. lastPage is the last page the window knows, so that some numbers
// fall on real pages and some just past them.
std::string RandomPageText(std::mt19937& random, int lastPage);

}  // namespace quillmere::testing
