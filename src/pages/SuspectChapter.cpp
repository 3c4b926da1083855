/*
 * Judges whether a chapter's text is a real chapter by its visible length and by the wording of
 * refusal pages. Both public measures go through one decoding step, so the length a caller stores
 * for its median and the length judged here are counted alike. A matching phrase is looked for
 * first and settles the verdict; only without one is the text compared with the book's median.
 */
#include "pages/SuspectChapter.h"

#include <array>

#include "text/GbkText.h"
#include "text/HtmlEntities.h"

namespace quillmere {
namespace {

// What the pages that refuse a reader say, as sites and the firewalls in
// front of them word it. UTF-8; the Latin ones are matched without regard to
// case.
constexpr std::array<std::string_view, 24> BlockPhrases = {
    "访问太频繁", "访问过于频繁", "请求过于频繁", "请求太频繁", "操作过于频繁", "刷新重试",
    "请稍后再试", "请稍后重试", "验证码", "人机验证", "安全验证", "防火墙",
    "访问受限", "禁止访问", "拒绝访问", "访问被拒绝", "just a moment", "checking your browser",
    "access denied", "too many requests", "attention required", "enable javascript and cookies",
    "ddos protection", "rate limit"};

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The decoded text with the Latin letters lowered, and its length.
struct Decoded {
  std::string lowered;
  std::int64_t length = 0;
};

Decoded Decode(std::string_view gbk) {
  Decoded decoded;
  decoded.lowered = DecodeHtmlEntities(GbkToUtf8(gbk));
  const std::string_view text = decoded.lowered;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // Each UTF-8 character is counted once, at its lead byte; the bytes after it are passed over.
    if (IsContinuationByte(c)) continue;
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' ||
                       text.substr(at).starts_with("\xE3\x80\x80") || text.substr(at).starts_with("\xC2\xA0");
    if (!blank) ++decoded.length;
  }
  // Only ASCII letters change, so the Chinese bytes and the length counted above stay valid.
  for (char& c : decoded.lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return decoded;
}

}  // namespace

std::int64_t ChapterTextLength(std::string_view text) { return Decode(text).length; }

ChapterVerdict JudgeChapterText(std::string_view text, std::int64_t medianLength) {
  const Decoded decoded = Decode(text);
  ChapterVerdict verdict;
  verdict.length = decoded.length;
  // With a median of 1200, a text of 599 is searched for phrases and one of 600 is not; without a
  // median only the fixed limit applies.
  const bool shortForPhrase = decoded.length < BlockPageLongest && (medianLength <= 0 || decoded.length * 2 < medianLength);
  if (shortForPhrase) {
    for (const std::string_view phrase : BlockPhrases) {
      // The first match in the table's order is reported, not the earliest in the text.
      if (decoded.lowered.find(phrase) != std::string::npos) {
        verdict.suspicion = Suspicion::BlockPhrase;
        verdict.phrase = std::string(phrase);
        return verdict;
      }
    }
  }
  // With a median of 2000, 199 is too short and 200 is not; from a median above 3000 on, the fixed
  // limit decides.
  if (medianLength > 0 && decoded.length < ShortChapterLongest && decoded.length * 10 < medianLength)
    verdict.suspicion = Suspicion::TooShort;
  return verdict;
}

std::string SuspicionText(const ChapterVerdict& verdict) {
  switch (verdict.suspicion) {
    case Suspicion::None: break;
    case Suspicion::BlockPhrase: return "像是网站的拦截页（含“" + verdict.phrase + "”）";
    case Suspicion::TooShort:
      return "只有 " + std::to_string(verdict.length) + " 个字，比这本书的其他章节短得多";
  }
  return {};
}

}  // namespace quillmere
