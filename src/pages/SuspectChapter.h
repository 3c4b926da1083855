#pragma once
// Whether a chapter's text can be trusted. Sites under load answer a chapter
// with a page in the chapter's own layout that says "访问太频繁了，请30秒后
// 刷新重试", asks for a captcha or shows a firewall's notice, with status
// 200; others serve a few lines in place of a chapter not written yet. Such
// a text is suspect: it is fetched again, and kept marked when it stays so.
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere {

// The characters a reader sees of a chapter's text (GBK, as
// ExtractChapterText gives it): decoded, character references too, blanks
// (line breaks, spaces, the ideographic and the no-break space) not counted.
std::int64_t ChapterTextLength(std::string_view text);

enum class Suspicion {
  None,
  BlockPhrase,  // short, and it holds a phrase of a page that refuses the reader
  TooShort,     // far shorter than the book's other chapters
};

struct ChapterVerdict {
  Suspicion suspicion = Suspicion::None;
  std::string phrase;  // BlockPhrase: the phrase found (UTF-8)
  std::int64_t length = 0;  // ChapterTextLength of the text
  bool Suspect() const { return suspicion != Suspicion::None; }
};

// A phrase counts only in a text shorter than this, and, once the book has
// chapters kept, shorter than half their median: a real chapter that
// mentions a captcha in passing is no block page.
inline constexpr std::int64_t BlockPageLongest = 1000;
// A text is too short under both: a tenth of the median of the book's
// chapters kept, and this.
inline constexpr std::int64_t ShortChapterLongest = 300;

// text: GBK as ExtractChapterText gives it. medianLength: the median
// ChapterTextLength of the book's chapters kept with a trusted text; 0 when
// there are none, and then only the phrases count.
ChapterVerdict JudgeChapterText(std::string_view text, std::int64_t medianLength);

// Why a chapter is suspect, in a few words (UTF-8): "像是网站的拦截页（含“验证码”）".
std::string SuspicionText(const ChapterVerdict& verdict);

}  // namespace quillmere
