#pragma once
// The demo site's words: titles, names and prose made from a small built-in
// word list by a seeded generator, so every page comes out the same on every
// run and on every machine. All texts are UTF-8; the pages convert them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace quillmere::demo {

// splitmix64: small, fast and the same everywhere, unlike the distributions
// of <random>, whose output the standard leaves to the library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in lo..hi, both included.
  int Between(int lo, int hi);
  // True with probability 1/n.
  bool OneIn(int n) { return Between(1, n) == 1; }

 private:
  std::uint64_t state_;
};

// A seed for one thing of the site (a book, one of its chapters, ...).
std::uint64_t Seed(std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0);

std::string BookTitle(Rng& rng);
std::string AuthorName(Rng& rng);
// Two or three words, for chapter and volume names.
std::string Phrase(Rng& rng);
std::string Sentence(Rng& rng);
// Two to five sentences, no indent.
std::string Paragraph(Rng& rng);

}  // namespace quillmere::demo
