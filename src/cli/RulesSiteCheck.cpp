/*
 * Walks a rules site from its first list page to a book, that book's index and a chapter, and
 * turns the outcome into text. CheckRulesSite passes each step to CheckPage, which fetches the
 * address, records the field findings in the step and hands the page back only if the step passed.
 * The site's own readers then take the next address from that page. An empty failure text is the
 * sole sign of success, and both Passed and RulesCheckText rely on it.
 */
#include "cli/RulesSiteCheck.h"

#include <algorithm>
#include <optional>

#include "site/PageFetcher.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

// The fields a reader cannot do without: where one finds nothing, the
// step fails; the others are reported, and may be missing from a page.
bool Required(const std::string& field) {
  static constexpr std::string_view Fields[] = {"list.item",  "list.title",    "list.book",   "book.title",
                                                "index.item", "index.chapter", "chapter.text"};
  return std::find(std::begin(Fields), std::end(Fields), field) != std::end(Fields);
}

std::string_view StepName(RulesPageKind kind) {
  switch (kind) {
    case RulesPageKind::List: return "列表页";
    case RulesPageKind::Search: return "搜索结果页";
    case RulesPageKind::Book: return "书页";
    case RulesPageKind::Index: return "目录页";
    case RulesPageKind::Chapter: return "章节页";
  }
  return "";
}

// The page of step, read for its fields; nullopt when it failed.
std::optional<FetchResult> CheckPage(PageFetcher& fetcher, const RulesSite& site, const std::string& agent,
                                     RulesCheckStep& step) {
  FetchResult result = fetcher.Fetch(step.address, agent);
  // Copied before the result is tested, so a failed fetch still reports whatever status it
  // carries.
  step.status = result.status;
  if (!result.ok) {
    step.failure = result.errorText;
    return std::nullopt;
  }
  // The findings are stored before they are judged, so a failing step still lists its fields in
  // the report.
  step.fields = CheckRulesPage(site.Rules(), step.kind, {result.address, result.pageText, result.contentType});
  for (const RulesFieldFinding& field : step.fields)
    if (!field.found && Required(field.field)) {
      // Only the first required field without a match is named here; later ones still show as
      // missing in the field lines.
      step.failure = "站点规则文件 " + site.Key() + ".json 的 " + field.field + "（" + field.xpath + "）在这一页上什么也没有找到";
      break;
    }
  if (!step.failure.empty()) return std::nullopt;
  return result;
}

}  // namespace

bool RulesCheckReport::Passed() const {
  // all_of is true for an empty range, so a report without steps has to be refused separately.
  return !steps.empty() &&
         std::all_of(steps.begin(), steps.end(), [](const RulesCheckStep& step) { return step.failure.empty(); });
}

// Each step takes its address from the page before it; once a step fails
// the rest are named but not fetched.
RulesCheckReport CheckRulesSite(const RulesSite& site, const std::string& agent) {
  PageFetcher fetcher;
  RulesCheckReport report{site.Key(), {}};
  // The reason is stored as the step's failure, so a step that was not reached keeps the report
  // from passing.
  const auto notReached = [&report](RulesPageKind kind, std::string why) {
    report.steps.push_back({kind, {}, 0, std::move(why), {}});
  };
  // A reference into the vector: the next push_back may move the elements, so list must not be
  // used once a later step is added.
  RulesCheckStep& list = report.steps.emplace_back();
  list.kind = RulesPageKind::List;
  list.address = site.ListAddress(1, 1).value_or("");
  std::optional<FetchResult> page;
  if (list.address.empty()) list.failure = "站点规则文件里没有分类（categories）或列表（list），找不到可以检查的书";
  else page = CheckPage(fetcher, site, agent, list);
  std::string book;
  if (page) {
    const CatalogueListing listing = site.ReadList({page->address, page->pageText, page->contentType});
    if (!listing.rows.empty()) book = listing.rows.front().bookAddress;
  }
  // Empty both when the list page failed and when it passed but gave no row or no address.
  if (book.empty()) {
    notReached(RulesPageKind::Book, "列表页没有给出书页地址");
    notReached(RulesPageKind::Index, "没有检查书页");
    notReached(RulesPageKind::Chapter, "没有检查目录页");
    return report;
  }
  RulesCheckStep bookStep{RulesPageKind::Book, book, 0, {}, {}};
  page = CheckPage(fetcher, site, agent, bookStep);
  report.steps.push_back(bookStep);
  // The index address is not among the required fields, so the book step can pass and the walk
  // still end here, with two steps marked as not reached.
  std::string index = page ? site.ReadBook({page->address, page->pageText, page->contentType}).indexAddress : std::string();
  if (index.empty()) {
    notReached(RulesPageKind::Index, "书页没有给出目录页地址");
    notReached(RulesPageKind::Chapter, "没有检查目录页");
    return report;
  }
  RulesCheckStep indexStep{RulesPageKind::Index, index, 0, {}, {}};
  page = CheckPage(fetcher, site, agent, indexStep);
  report.steps.push_back(indexStep);
  std::string chapter;
  if (page) {
    const SiteIndexPage read = site.ReadIndexPage({page->address, page->pageText, page->contentType});
    if (!read.chapters.empty()) chapter = read.chapters.front().address;
  }
  if (chapter.empty()) {
    notReached(RulesPageKind::Chapter, "目录页没有给出章节地址");
    return report;
  }
  RulesCheckStep chapterStep{RulesPageKind::Chapter, chapter, 0, {}, {}};
  // The returned page is not needed, as no step follows; the outcome is in chapterStep.
  CheckPage(fetcher, site, agent, chapterStep);
  report.steps.push_back(chapterStep);
  return report;
}

std::string RulesCheckText(const RulesCheckReport& report) {
  std::string text = "站点规则 " + report.site + ".json\n";
  for (const RulesCheckStep& step : report.steps) {
    text += std::string(StepName(step.kind)) + "：" + (step.address.empty() ? "（没有地址）" : step.address) + "\n";
    // 0 stands for no status, as in a step that was never fetched, and gets no line.
    if (step.status != 0) text += "  HTTP 状态 " + std::to_string(step.status) + "\n";
    for (const RulesFieldFinding& field : step.fields)
      text += std::string("  ") + (field.found ? "找到  " : "缺少  ") + field.field + "  " + field.xpath + "\n";
    text += "  " + (step.failure.empty() ? std::string("通过") : step.failure) + "\n";
  }
  text += report.Passed() ? "检查通过：这个站点可以按规则文件阅读\n" : "检查未通过\n";
  return text;
}

}  // namespace quillmere
