// The facts a book page gives of its book in its head, read from every form
// of <meta> tag a page may write.
#include "pages/BookMeta.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

struct MetaCase {
  const char* name;
  std::string page;
  BookMeta meta;
};

class BookMetaTest : public ::testing::TestWithParam<MetaCase> {};

TEST_P(BookMetaTest, ReadsTheNovelTags) { EXPECT_EQ(ReadBookMeta(GetParam().page), GetParam().meta); }

INSTANTIATE_TEST_SUITE_P(
    Pages, BookMetaTest,
    ::testing::Values(
        MetaCase{"AllFour",
                 "<meta property=\"og:novel:book_name\" content=\"T\"/><meta property=\"og:novel:author\" "
                 "content=\"A\"><meta property=\"og:novel:latest_chapter_name\" content=\"L\" />"
                 "<meta property=\"og:novel:update_time\" content=\"U\">",
                 {"T", "A", "L", "U"}},
        MetaCase{"NamesInCapitalsValuesKeptAsTheyAre", "<META PROPERTY=\"OG:NOVEL:BOOK_NAME\" CONTENT=\"Big Title\">",
                 {"Big Title", "", "", ""}},
        MetaCase{"ContentBeforePropertyInSingleQuotes", "<meta content='x y' property='og:novel:author'>",
                 {"", "x y", "", ""}},
        MetaCase{"UnquotedValues", "<meta property=og:novel:author content=Anon>", {"", "Anon", "", ""}},
        MetaCase{"AQuotedGreaterThanStaysInTheValue", "<meta property=\"og:novel:book_name\" content=\"a>b\">",
                 {"a>b", "", "", ""}},
        MetaCase{"TheFirstTagWithAValueCounts",
                 "<meta property=\"og:novel:book_name\" content=\"\"><meta property=\"og:novel:book_name\" "
                 "content=\"one\"><meta property=\"og:novel:book_name\" content=\"two\">",
                 {"one", "", "", ""}},
        MetaCase{"OtherPropertiesAndTagsAreNotFacts",
                 "<metadata property=\"og:novel:author\" content=\"no\"><meta name=\"og:novel:author\" "
                 "content=\"no\"><meta property=\"og:title\" content=\"no\">",
                 {"", "", "", ""}},
        MetaCase{"AnUnterminatedTagEndsWithThePage", "<meta property=\"og:novel:author\" content=\"cut",
                 {"", "cut", "", ""}},
        MetaCase{"ATagCutBeforeItsValue", "<meta property=\"og:novel:author\" content=", {"", "", "", ""}},
        MetaCase{"NoTags", "<html><head><title>t</title></head></html>", {"", "", "", ""}},
        MetaCase{"GbkBytesAsFound", "<meta property=\"og:novel:book_name\" content=\"\xB6\xB7\xC6\xC6&amp;\">",
                 {"\xB6\xB7\xC6\xC6&amp;", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere
