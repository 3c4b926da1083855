#include "text/HtmlEntities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {
namespace {

struct Case {
  std::string text, shown;
};

void ExpectDecoded(const std::vector<Case>& table) {
  for (const Case& row : table) EXPECT_EQ(DecodeHtmlEntities(row.text), row.shown) << row.text;
}

// The expected texts of these tables are what Python's html.unescape gives.
TEST(HtmlEntitiesTest, NamedWithSemicolon) {
  ExpectDecoded({
      {"&amp;", "&"},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&quot;", "\""},
      {"&apos;", "'"},
      {"&hellip;", "…"},
      {"&mdash;", "\u2014"},
      {"&ldquo;", "“"},
      {"&rdquo;", "”"},
      {"&middot;", "\u00B7"},
      {"&CounterClockwiseContourIntegral;", "\u2233"},
      {"&Aacute;", "\u00C1"},
      {"&AMP;", "&"},
      {"&zwnj;", "\u200C"},
      {"&nbsp;", "\u00A0"},
  });
}

TEST(HtmlEntitiesTest, BareNamesTakeTheLongestThatFits) {
  ExpectDecoded({
      {"&amp", "&"},
      {"&lt", "<"},
      {"&gt", ">"},
      {"&nbsp", "\u00A0"},
      {"&copy", "\u00A9"},
      {"&AMP", "&"},
      {"&copyright", "\u00A9right"},
      {"&notin", "\u00ACin"},
      {"&notin;", "\u2209"},
      {"&notit;", "\u00ACit;"},
      {"&ampx;", "&x;"},
      {"&amp;amp;", "&amp;"},
      {"&lt3", "<3"},
      {"&eacutex", "\u00E9x"},
      {"&yuml", "\u00FF"},
      {"&nbspx", "\u00A0x"},
      {"x&amp", "x&"},
  });
}

TEST(HtmlEntitiesTest, NamesOfTwoCodePoints) {
  ExpectDecoded({
      {"&NotEqualTilde;", "\u2242\u0338"},
      {"&nGt;", "\u226B\u20D2"},
      {"&nLt;", "\u226A\u20D2"},
      {"&bne;", "=\u20E5"},
      {"&fjlig;", "fj"},
      {"&ThickSpace;", "\u205F\u200A"},
      {"&acE;", "\u223E\u0333"},
      {"&nvlt;", "<\u20D2"},
  });
}

TEST(HtmlEntitiesTest, Numbers) {
  ExpectDecoded({
      {"&#65;", "A"},
      {"&#65", "A"},
      {"&#x41;", "A"},
      {"&#X41;", "A"},
      {"&#x41", "A"},
      {"&#0065;", "A"},
      {"&#x00000000000000000041;", "A"},
      {"&#x1F600;", "\U0001F600"},
      {"&#20013;", "中"},
      {"&#x4e2d;", "中"},
      {"&#8230;", "…"},
      {"&#65x", "Ax"},
      {"&#x6Cg", "lg"},
      {"&#13;", "\r"},
      {"&#9;", "\t"},
      {"&#32", " "},
  });
}

TEST(HtmlEntitiesTest, NumbersThatAreNoCharacterBecomeTheReplacement) {
  ExpectDecoded({
      {"&#0;", "\uFFFD"},
      {"&#x0;", "\uFFFD"},
      {"&#xD800;", "\uFFFD"},
      {"&#xDFFF;", "\uFFFD"},
      {"&#55296", "\uFFFD"},
      {"&#x110000;", "\uFFFD"},
      {"&#1114112;", "\uFFFD"},
      {"&#99999999999999999999999;", "\uFFFD"},
      {"&#xFFFFFFFFFFFFFFFFFFFFFFFFF;", "\uFFFD"},
      {"&#4294967361;", "\uFFFD"},  // 2^32 + 65: would be "A" if the number wrapped around
  });
}

TEST(HtmlEntitiesTest, NumbersFrom0x80To0x9FAreWindows1252) {
  ExpectDecoded({
      {"&#128;", "€"},
      {"&#x80;", "€"},
      {"&#130;", "\u201A"},
      {"&#150;", "\u2013"},
      {"&#153;", "™"},
      {"&#x9F;", "\u0178"},
      // Unused in windows-1252: they stand for themselves.
      {"&#x81;", "\xC2\x81"},
      {"&#x8D;", "\xC2\x8D"},
      {"&#x8f;", "\xC2\x8F"},
      {"&#x90;", "\xC2\x90"},
      {"&#x9d;", "\xC2\x9D"},
  });
}

// Browsers show these code points; Python's html.unescape drops them.
TEST(HtmlEntitiesTest, ControlsAndNoncharactersAreKeptAsBrowsersDo) {
  ExpectDecoded({
      {"&#1;", "\x01"},
      {"&#11;", "\x0B"},
      {"&#x7F;", "\x7F"},
      {"&#xFDD0;", "\uFDD0"},
      {"&#xFFFF;", "\uFFFF"},
      {"&#x10FFFF;", "\U0010FFFF"},
  });
}

TEST(HtmlEntitiesTest, WhatIsNoReferenceStaysAsItIs) {
  ExpectDecoded({
      {"", ""},
      {"&", "&"},
      {"&;", "&;"},
      {"& nbsp;", "& nbsp;"},
      {"&unknown;", "&unknown;"},
      {"&Amp;", "&Amp;"},
      {"&hellip", "&hellip"},
      {"&mdash", "&mdash"},
      {"&#;", "&#;"},
      {"&#x;", "&#x;"},
      {"&#X;", "&#X;"},
      {"&#xg;", "&#xg;"},
      {"&#-1;", "&#-1;"},
      {"&#", "&#"},
      {"&#x", "&#x"},
      {"a & b", "a & b"},
      {"&&", "&&"},
      {"&&amp;", "&&"},
      {"AT&T", "AT&T"},
      {"\xFF&amp;\xFE", "\xFF&\xFE"},
      {std::string("&amp;\0&lt;", 10), std::string("&\0<", 3)},
  });
}

TEST(HtmlEntitiesTest, ChineseTextAroundReferences) {
  ExpectDecoded({
      {"&nbsp;&nbsp;第二段&amp;尾。", "\u00A0\u00A0第二段&尾。"},
      {"“你好”&hellip;&hellip;", "“你好”……"},
      {"他说&ldquo;走&rdquo;&#12290;", "他说“走”。"},
      {"&#x4E2D;&#25991;", "中文"},
      {"第一章&nbsp;&lt;序&gt;", "第一章\u00A0<序>"},
      {"没有引用的一行。", "没有引用的一行。"},
  });
}

TEST(HtmlEntitiesTest, TableHoldsEveryName) {
  const std::span<const HtmlEntity> table = HtmlNamedEntities();
  EXPECT_EQ(table.size(), 2231u);
  EXPECT_EQ(std::ranges::count_if(table, [](const HtmlEntity& e) { return !e.name.ends_with(';'); }), 106);
  EXPECT_EQ(table.front().name, "AElig");
  EXPECT_EQ(table.back().name, "zwnj;");
  for (const HtmlEntity& entity : table) {
    const std::string name(entity.name);
    EXPECT_TRUE(!entity.name.empty() && entity.name.size() <= 32) << name;
    EXPECT_TRUE(std::ranges::all_of(entity.name.substr(0, entity.name.find(';')),
                                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        << name;
    // The bound DecodeHtmlEntities promises: no reference grows past 6/5 of
    // its own length.
    EXPECT_LE(entity.text.size() * 5, (entity.name.size() + 1) * 6) << name;
    // Each bare name is also there with its ';'.
    const std::string withSemicolon = name + ";";
    if (!entity.name.ends_with(';')) {
      EXPECT_TRUE(std::ranges::binary_search(table, std::string_view(withSemicolon), {}, &HtmlEntity::name)) << name;
    }
    EXPECT_EQ(DecodeHtmlEntities("&" + name), entity.text) << name;
  }
}

TEST(HtmlEntitiesTest, NamesFromAcrossTheAlphabet) {
  ExpectDecoded({
      {"&AElig;", "\u00C6"},
      {"&Aopf;", "\U0001D538"},
      {"&DoubleLongLeftRightArrow;", "\u27FA"},
      {"&frac34", "\u00BE"},
      {"&lfloor;", "\u230A"},
      {"&NotNestedGreaterGreater;", "\u2AA2\u0338"},
      {"&ngeqslant;", "\u2A7E\u0338"},
      {"&QUOT", "\""},
      {"&Rarr;", "\u21A0"},
      {"&sup1", "\u00B9"},
      {"&thetasym;", "\u03D1"},
      {"&xopf;", "\U0001D569"},
      {"&yen", "\u00A5"},
      {"&Zeta;", "\u0396"},
      {"&zwnj;", "\u200C"},
  });
}

std::string Repeated(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// A mebibyte of each kind of text; each decodes whole and right.
TEST(HtmlEntitiesTest, LongTextsDecodeWhole) {
  constexpr std::size_t kMebibyte = 1 << 20;
  const std::size_t amps = kMebibyte / 5 + 1;
  EXPECT_EQ(DecodeHtmlEntities(Repeated("&amp;", amps)), std::string(amps, '&'));
  const std::string bare(kMebibyte, '&');
  EXPECT_EQ(DecodeHtmlEntities(bare), bare);
  // Every '&' starts a name that fails only at its last byte.
  const std::string nearMisses = Repeated("&CounterClockwiseContourIntegraX", kMebibyte / 32);
  EXPECT_EQ(DecodeHtmlEntities(nearMisses), nearMisses);
  EXPECT_EQ(DecodeHtmlEntities("&#" + std::string(kMebibyte, '9') + ";x"), "\uFFFDx");
  const std::size_t paragraphs = kMebibyte / std::string_view("第二段&nbsp;").size();
  EXPECT_EQ(DecodeHtmlEntities(Repeated("第二段&nbsp;", paragraphs)), Repeated("第二段\u00A0", paragraphs));
}

}  // namespace
}  // namespace quillmere
