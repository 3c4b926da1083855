#pragma once
// What a book page says of its book in its head, as sites of this kind write
// it for link previews: <meta property="og:novel:book_name" content="…">.
// A search the site answers with the one book found, by sending the reader to
// its page, gives the facts a list row would have given from here.
#include <string>
#include <string_view>

namespace quillmere {

// GBK bytes as the page has them (references and all); empty where the page
// has no such tag.
struct BookMeta {
  std::string title, author, latestChapter, updateTime;
  bool operator==(const BookMeta&) const = default;
};

// Reads every <meta> tag of the page, whatever the case of its names, the
// order of its attributes or their quotes; of the tags of one property, the
// first that gives a value counts.
BookMeta ReadBookMeta(std::string_view page);

}  // namespace quillmere
