#include "cli/SiteCheck.h"

#include <algorithm>
#include <optional>

#include "pages/BookPage.h"
#include "pages/CataloguePage.h"
#include "site/PageFetcher.h"
#include "site/SiteAddress.h"
#include "text/DeclaredCharset.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

constexpr int CheckedCategory = 1;

SiteCheckStep NotReached(PageKind kind, std::string why) {
  SiteCheckStep step;
  step.kind = kind;
  step.failure = StepFailure::NotReached;
  step.detail = std::move(why);
  return step;
}

// The fetched page, when one arrived in a state the scrapers can read.
std::optional<std::string> CheckPage(PageFetcher& fetcher, const std::string& agent, SiteCheckStep& step) {
  FetchOptions options;
  options.progress = [&step](std::size_t received) { step.bytesReceived = std::max(step.bytesReceived, received); };
  FetchResult result = fetcher.Fetch(step.address, agent, options);
  step.status = result.status;
  if (!result.ok) {
    step.failure = result.status >= 400 ? StepFailure::HttpStatus : StepFailure::Network;
    step.detail = result.errorText;
    return std::nullopt;
  }
  step.bytesReceived = std::max(step.bytesReceived, result.pageText.size());
  step.declaredCharset = DeclaredCharset(result.pageText);
  // The book checked is the list's first, which should have chapters: an
  // index without any is a layout failure here, though a window shows it
  // as an empty list.
  step.marks = FindLayoutMarks(step.kind, result.pageText, PageContent::Required);
  if (result.status < 200 || result.status > 299) {
    step.failure = StepFailure::HttpStatus;
  } else if (!step.declaredCharset.empty() && !IsGbkCharset(step.declaredCharset)) {
    step.failure = StepFailure::Encoding;
  } else if (MissingLayoutMark(step.kind, result.pageText, PageContent::Required)) {
    step.failure = StepFailure::Layout;
  }
  if (step.failure != StepFailure::None) return std::nullopt;
  return std::move(result.pageText);
}

std::string_view FailureName(StepFailure failure) {
  switch (failure) {
    case StepFailure::None:
      return "通过";
    case StepFailure::Network:
      return "网络错误";
    case StepFailure::HttpStatus:
      return "HTTP 状态错误";
    case StepFailure::Encoding:
      return "编码错误：页面不是 GBK";
    case StepFailure::Layout:
      return "版面错误：页面不是预期的格式";
    case StepFailure::NotReached:
      return "未检查";
  }
  return "";
}

std::string_view StateName(MarkState state) {
  switch (state) {
    case MarkState::Found:
      return "找到  ";
    case MarkState::Missing:
      return "缺少  ";
    case MarkState::NotCalledFor:
      return "不需要";
  }
  return "";
}

}  // namespace

bool SiteCheckReport::Passed() const {
  return std::all_of(steps.begin(), steps.end(), [](const SiteCheckStep& step) { return step.failure == StepFailure::None; });
}

// Each step takes its address from the page before it; once a step fails
// the rest are named but not fetched.
SiteCheckReport CheckSite(const std::string& siteBase, const std::string& agent) {
  PageFetcher fetcher;
  SiteCheckReport report;
  SiteCheckStep list;
  list.kind = PageKind::CatalogueList;
  list.address = FirstPageAddress(siteBase, CheckedCategory).value_or("");
  std::optional<std::string> page = CheckPage(fetcher, agent, list);
  report.steps.push_back(list);

  std::string next;
  std::string emptyReason = "列表页上没有书";
  if (page) {
    const CatalogueListing listing = ParseCataloguePage(*page);
    if (!listing.rows.empty()) next = listing.rows.front().bookAddress;
  }
  const auto stepTo = [&](PageKind kind) {
    if (!page || next.empty()) {
      report.steps.push_back(NotReached(kind, page ? emptyReason : "上一步未通过"));
      page.reset();
      return;
    }
    SiteCheckStep step;
    step.kind = kind;
    step.address = next;
    page = CheckPage(fetcher, agent, step);
    report.steps.push_back(step);
  };

  stepTo(PageKind::Book);
  if (page) next = FindIndexAddress(*page);
  stepTo(PageKind::ChapterIndex);
  if (page) {
    const std::vector<ChapterRow> chapters = ParseChapterIndex(next, *page);
    next = chapters.empty() ? "" : chapters.front().address;
    emptyReason = "目录页上没有章节";
  }
  stepTo(PageKind::Chapter);
  return report;
}

std::string SiteCheckText(const SiteCheckReport& report) {
  std::string text;
  int number = 0;
  for (const SiteCheckStep& step : report.steps) {
    text += std::to_string(++number) + ". " + std::string(PageKindName(step.kind));
    if (step.failure == StepFailure::NotReached) {
      text += "：未检查（" + step.detail + "）\n";
      continue;
    }
    text += " " + GbkToUtf8(step.address) + "\n";
    text += "   HTTP 状态 " + (step.status ? std::to_string(step.status) : std::string("无")) + "，收到 " +
            std::to_string(step.bytesReceived) + " 字节";
    if (!step.marks.empty())
      text += "，页面声明的字符集：" + (step.declaredCharset.empty() ? std::string("（未声明）") : step.declaredCharset);
    text += "\n";
    for (const MarkFinding& finding : step.marks) {
      text += "   " + std::string(StateName(finding.state)) + " " + std::string(finding.mark.name) + "“" +
              GbkToUtf8(finding.mark.bytes) + "”\n";
    }
    text += "   结果：" + std::string(FailureName(step.failure));
    if (!step.detail.empty()) text += "：" + step.detail;
    text += "\n";
  }
  text += report.Passed() ? "检查通过：网站的页面都是本程序认得的格式。\n" : "检查未通过。\n";
  return text;
}

}  // namespace quillmere
