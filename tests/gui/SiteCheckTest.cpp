// The site check: the road through a loopback site serving the demo site's
// pages, each way a step can fail, and the program's --check-site with no
// display at all.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DemoSite.h"
#include "cli/SiteCheck.h"
#include "gui/support/TestSite.h"
#include "site/SiteAddress.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

using ::testing::HasSubstr;
using testing::ServedPage;
using testing::TestSite;

// Handed to CheckSite by the in-process checks and looked for in the recorded requests. It differs
// from the "Quillmere" the program itself sends, so the two kinds of run can be told apart.
constexpr const char* Agent = "quillmere_site_check_test";

// GoogleTest builds a new fixture for each test, so each one begins with its own running site and
// no page edited by another test shows through.
class SiteCheckTest : public ::testing::Test {
 protected:
  std::string ListTarget() const { return FirstPageAddress(site_.Base(), 1).value().substr(site_.Base().size()); }

  // The demo site's page at target, changed by edit.
  void ServeEdited(const std::string& target, const std::function<void(std::string&)>& edit) {
    // The page is rendered afresh on each call, so edits never build on an earlier edit. The body
    // is in GBK bytes, hence the edits search it for ASCII markup only. Status and content type
    // are carried over, so the body alone differs from the real page.
    demo::DemoPage page = demo::RenderDemoPage(target, site_.Base());
    edit(page.body);
    ServedPage served;
    served.status = page.status;
    served.body = page.body;
    served.contentType = page.contentType;
    site_.Server().Serve(target, served);
  }

  // The list page as the demo site makes it, less its book table.
  void ServeListWithoutBookTable() {
    ServeEdited(ListTarget(), [](std::string& body) {
      // The 8 is the length of "</table>", so the closing tag goes too. If the page had no
      // "<table", erase would throw and the test would fail instead of checking an unchanged page.
      const std::size_t from = body.find("<table");
      body.erase(from, body.find("</table>") + 8 - from);
    });
  }

  // The target of the step's page on the test site.
  std::string TargetOf(const SiteCheckReport& report, std::size_t step) const {
    // Works by length, not by comparing text: the step must have an address, and it must begin
    // with a base as long as the present one.
    return report.steps.at(step).address.substr(site_.Base().size());
  }

  TestSite site_;
};

TEST_F(SiteCheckTest, TheDemoSitePassesEveryStep) {
  const SiteCheckReport report = CheckSite(site_.Base(), Agent);
  // Stops the test here on a wrong count, because the lines below index steps 0 and 3 directly.
  ASSERT_EQ(report.steps.size(), 4u);
  EXPECT_TRUE(report.Passed()) << SiteCheckText(report);
  for (const SiteCheckStep& step : report.steps) {
    EXPECT_EQ(step.status, 200);
    EXPECT_EQ(step.declaredCharset, "gbk");
    EXPECT_GT(step.bytesReceived, 1000u);
    EXPECT_TRUE(step.address.starts_with(site_.Base())) << step.address;
    for (const MarkFinding& finding : step.marks) EXPECT_NE(finding.state, MarkState::Missing) << finding.mark.name;
  }
  EXPECT_EQ(report.steps[0].address, FirstPageAddress(site_.Base(), 1).value());
  EXPECT_EQ(report.steps[3].kind, PageKind::Chapter);
  for (const testing::RecordedRequest& request : site_.Requests()) EXPECT_EQ(request.userAgent, Agent);
  EXPECT_THAT(SiteCheckText(report), HasSubstr("检查通过"));
}

TEST_F(SiteCheckTest, AListWithoutItsBookTableIsALayoutFailureNamingTheMark) {
  ServeListWithoutBookTable();
  const SiteCheckReport report = CheckSite(site_.Base(), Agent);
  EXPECT_FALSE(report.Passed());
  EXPECT_EQ(report.steps[0].status, 200);
  EXPECT_EQ(report.steps[0].failure, StepFailure::Layout);
  // Steps that were never tried still stand in the report, so it can be indexed up to 3 after an
  // early failure.
  for (std::size_t step = 1; step < 4; ++step) EXPECT_EQ(report.steps[step].failure, StepFailure::NotReached);
  EXPECT_EQ(site_.Requests().size(), 1u) << "nothing is fetched after a failed step";
  const std::string text = SiteCheckText(report);
  EXPECT_THAT(text, HasSubstr("缺少   书目表头单元格“<th width=\"6%\">状态</th>”"));
  EXPECT_THAT(text, HasSubstr("版面错误"));
  EXPECT_THAT(text, HasSubstr("检查未通过"));
}

// Each way a later step fails, with the steps after it not reached.
TEST_F(SiteCheckTest, EachKindOfFailureIsNamedAtItsStep) {
  // The run over the whole site supplies the addresses of the later pages. The cases below hold it
  // by reference and read it only when breakSite is called.
  const SiteCheckReport good = CheckSite(site_.Base(), Agent);
  ASSERT_TRUE(good.Passed());
  struct Case {
    const char* name;
    std::size_t step;
    std::function<void()> breakSite;
    StepFailure failure;
  };
  // Steps count from 0: the list page is 0, the book page 1, the index 2 and the chapter 3. Each
  // case spoils one page and leaves those before it whole, so the check gets exactly that far.
  const Case cases[] = {
      {"BookPageGone", 1,
       [&] {
         ServedPage gone;
         gone.status = 404;
         gone.body = "gone";
         gone.contentType = "text/html";
         site_.Server().Serve(TargetOf(good, 1), gone);
       },
       StepFailure::HttpStatus},
      {"IndexInUtf8", 2,
       [&] { ServeEdited(TargetOf(good, 2), [](std::string& body) { body = "<meta charset=utf-8>" + GbkToUtf8(body); }); },
       StepFailure::Encoding},
      {"IndexWithoutChapterCells", 2,
       [&] {
         // Both strings are 12 characters long. Each replacement removes the match it found, so
         // searching again from the start comes to an end.
         ServeEdited(TargetOf(good, 2), [](std::string& body) {
           for (std::size_t at = body.find("class=\"ccss\""); at != std::string::npos; at = body.find("class=\"ccss\""))
             body.replace(at, 12, "class=\"list\"");
         });
       },
       StepFailure::Layout},
      {"ChapterWithoutTextStart", 3,
       [&] { ServeEdited(TargetOf(good, 3), [](std::string& body) { body.replace(body.find("<div id=\"centercont\">"), 21, "<div id=\"content\">"); }); },
       StepFailure::Layout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakSite();
    const SiteCheckReport report = CheckSite(site_.Base(), Agent);
    EXPECT_FALSE(report.Passed());
    for (std::size_t step = 0; step < 4; ++step) {
      // For a case at step 2, steps 0 and 1 expect None, step 2 the case's own failure and step 3
      // NotReached.
      const StepFailure expected = step < c.step ? StepFailure::None : step == c.step ? c.failure : StepFailure::NotReached;
      EXPECT_EQ(report.steps[step].failure, expected) << "step " << step << "\n" << SiteCheckText(report);
    }
    site_.Stop();  // the next case starts from the whole site again
    site_.Start();
  }
}

TEST_F(SiteCheckTest, NoServerIsANetworkFailure) {
  site_.Stop();
  const SiteCheckReport report = CheckSite(site_.Base(), Agent);
  EXPECT_EQ(report.steps[0].failure, StepFailure::Network);
  // No answer came, so there is no HTTP status to report and it stays 0.
  EXPECT_EQ(report.steps[0].status, 0);
  EXPECT_THAT(SiteCheckText(report), HasSubstr("网络错误"));
}

TEST_F(SiteCheckTest, AnEmptyListIsInTheLayoutButLeavesNothingToFollow) {
  // Only a bare "<tr>" is matched, which is why the header row survives. The search for "</tr>"
  // starts at the row found, so an earlier row's end is not taken; 5 is that tag's length. A row
  // at 300 closing at 420 loses 125 bytes.
  ServeEdited(ListTarget(), [](std::string& body) {
    // Every book row goes; the header row stays.
    for (std::size_t row = body.find("<tr>"); row != std::string::npos; row = body.find("<tr>"))
      body.erase(row, body.find("</tr>", row) + 5 - row);
  });
  const SiteCheckReport report = CheckSite(site_.Base(), Agent);
  EXPECT_EQ(report.steps[0].failure, StepFailure::None) << SiteCheckText(report);
  EXPECT_EQ(report.steps[1].failure, StepFailure::NotReached);
  // No step failed by itself here, so Passed must also turn down a report with steps not reached.
  EXPECT_FALSE(report.Passed());
  EXPECT_THAT(SiteCheckText(report), HasSubstr("列表页上没有书"));
}

// The program itself, as a user runs it: no display, the verdict in the
// exit status.
struct ProgramRun {
  // Stays -1 when the program could not be started or did not exit normally, so a crash matches
  // neither expected status, 0 or 1.
  int status = -1;
  std::string output;
};

ProgramRun RunProgram(const std::string& arguments) {
  ProgramRun run;
  // The program's path is quoted for the shell, but the arguments are not, so blanks split them.
  // Only standard output reaches the pipe.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=/nonexistent '" QUILLMERE_PROGRAM "' " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  // Reads to the end before pclose waits for the program, which could otherwise block on a full
  // pipe.
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // pclose gives a wait status, not the exit code, so it has to be unpacked first.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST_F(SiteCheckTest, TheProgramExitsZeroForTheDemoSiteAndOneForABrokenList) {
  ProgramRun run = RunProgram("--check-site --site-base=" + site_.Base());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("4. 章节页"));

  // The site keeps running between the two runs; only its list page changes, so the second verdict
  // comes from that edit.
  ServeListWithoutBookTable();
  run = RunProgram("--check-site --site-base=" + site_.Base());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_THAT(run.output, HasSubstr("缺少   书目表头单元格"));
  for (const testing::RecordedRequest& request : site_.Requests()) EXPECT_EQ(request.userAgent, "Quillmere");
}

// An index page is read by its chapter cells alone: a site whose index pages
// hold nothing else passes, here and from the program.
TEST_F(SiteCheckTest, IndexPagesOfChapterCellsAlonePass) {
  site_.ServeIndexPagesAsCellsAlone();
  const SiteCheckReport report = CheckSite(site_.Base(), Agent);
  EXPECT_TRUE(report.Passed()) << SiteCheckText(report);
  EXPECT_THAT(SiteCheckText(report), HasSubstr("找到   章节单元格“<td class=\"ccss\">”"));
  const ProgramRun run = RunProgram("--check-site --site-base=" + site_.Base());
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
}  // namespace quillmere
