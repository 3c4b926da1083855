#pragma once
// The markup of every kind of page of the demo site, in the layout the
// reader's scrapers expect. Every builder returns the page as the site serves
// it: GBK bytes with CR LF line ends. siteBase ("http://127.0.0.1:8360") goes
// in front of the absolute links.
//
// The Make* builders give pages of any size from the same books, for the
// tests and the benchmarks.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SiteContent.h"

namespace quillmere::demo {

// books: the rows of this page, in order.
std::string CataloguePage(std::string_view siteBase, const Category& category, int page, int lastPage,
                          std::span<const Book> books);
// The results of a search for words (UTF-8) in the list page's layout; the
// pager, whose links are pagePrefix followed by a page number, only when
// there is more than one page, and a notice instead when lastPage is 0.
std::string SearchResultsPage(std::string_view siteBase, std::string_view words, std::string_view pagePrefix, int page,
                              int lastPage, std::span<const Book> books);
std::string BookPage(std::string_view siteBase, const Book& book, const std::vector<std::string>& introduction);
std::string ChapterIndexPage(std::string_view siteBase, const Book& book);
std::string ChapterPage(std::string_view siteBase, const Book& book, int chapter,
                        const std::vector<std::string>& paragraphs);
// The whole book as plain text; entities in chapter titles written out.
std::string TxtDownload(const Book& book);
std::string AdPage(std::string_view name);
std::string HomePage(std::string_view siteBase);
std::string NotFoundPage();

// A list page of category 1 holding its first rows books.
std::string MakeCataloguePage(std::string_view siteBase, int rows, int lastPage);
// The book page of SizedBook(3000) with an introduction of about
// introBytes bytes.
std::string MakeBookPage(std::string_view siteBase, std::size_t introBytes);
// The index of SizedBook(chapters).
std::string MakeChapterIndexPage(std::string_view siteBase, int chapters);
// Chapter 1 of SizedBook(1), about approxBytes long in all.
std::string MakeChapterPage(std::string_view siteBase, std::size_t approxBytes);

// A served page as the fetcher hands it on: every CR and LF byte removed.
std::string AsPageText(std::string_view page);

}  // namespace quillmere::demo
