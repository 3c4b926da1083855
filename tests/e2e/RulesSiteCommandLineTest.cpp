// A site described by a rules file, end to end: the real Quillmere program,
// with no display, reads the demo site's second site (UTF-8, the chapter list
// on the book page, chapters in two parts, advertising lines in the text)
// through the rules file shipped with it, placed in the user's sites folder.
// It checks the site, exports a book it has never seen, and keeps the shelf
// when the site moves to another address.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AltContent.h"
#include "AltPaths.h"
#include "DemoSiteProcess.h"
#include "ProgramRun.h"
#include "core/FileChecks.h"
#include "core/TempDirectory.h"

namespace quillmere::testing {
namespace {

struct RunAndErrors {
  int status = -1;
  std::string out, errors;
};

class RulesSiteCommandLine : public InTempDirectory {
 protected:
  std::filesystem::path SitesFolder() const { return Directory() / "config" / "quillmere" / "sites"; }

  // The shipped rules file, its base put where the site is now.
  void PlaceRulesFile(const std::string& base, const std::string& name = "alt") {
    std::filesystem::create_directories(SitesFolder());
    const std::string shipped = FileContent(QUILLMERE_ALT_RULES_FILE);
    std::ofstream(SitesFolder() / (name + ".json"))
        << std::regex_replace(shipped, std::regex("\"base\": \"[^\"]*\""), "\"base\": \"" + base + "\"");
  }

  // The run with what it said on standard error.
  RunAndErrors Quillmere(const std::string& options) {
    const std::filesystem::path errors = Directory() / "stderr.txt";
    const ProgramRun run = RunQuillmere(Directory(), options + " 2>'" + errors.string() + "'");
    return {run.status, run.out, FileContent(errors)};
  }

  std::filesystem::path Exported() const { return Directory() / "book.txt"; }
};

TEST_F(RulesSiteCommandLine, TheSiteChecksOutWithEveryFieldFound) {
  demo::DemoSiteProcess site;
  PlaceRulesFile(site.Base());
  const RunAndErrors run = Quillmere("--site=alt --check-site");
  EXPECT_EQ(run.status, 0) << run.out << run.errors;
  EXPECT_NE(run.out.find("检查通过"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("chapter.text"), std::string::npos) << "each field named: " << run.out;
}

// A site whose pages lost the field the file reads them by is named with the
// field and its XPath.
TEST_F(RulesSiteCommandLine, ACheckNamesTheFieldThatFoundNothing) {
  demo::DemoSiteProcess site;
  PlaceRulesFile(site.Base());
  const std::filesystem::path file = SitesFolder() / "alt.json";
  std::string rules = FileContent(file);
  rules.replace(rules.find("//div[@id='chaptercontent']\""), 27, "//div[@id='gone']");
  std::ofstream(file, std::ios::trunc) << rules;
  const RunAndErrors run = Quillmere("--site=alt --check-site");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("chapter.text（//div[@id='gone']）"), std::string::npos) << run.out;
}

// The book was never opened: its facts come from its page, and the export
// puts it on the shelf. Chapter 2 is joined from its two parts, and no
// advertising line, nor the line that says the chapter goes on, is left.
TEST_F(RulesSiteCommandLine, ABookNeverOpenedIsExportedWholeAndShelved) {
  demo::DemoSiteProcess site;
  PlaceRulesFile(site.Base());
  const std::string book = site.Base() + demo::AltBookPath(1);
  RunAndErrors run = Quillmere("--site=alt --export-txt='" + Exported().string() + "' '" + book + "'");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string text = FileContent(Exported());
  const demo::Book fixed = *demo::FindAltBook(1);
  for (int chapter = 1; chapter <= 3; ++chapter) {
    EXPECT_NE(text.find(demo::AltChapterTitle(fixed, chapter)), std::string::npos) << chapter;
    for (int part = 1; part <= (demo::InTwoParts(chapter) ? 2 : 1); ++part)
      for (const std::string& paragraph : demo::AltChapterParagraphs(fixed, chapter, part))
        EXPECT_NE(text.find(paragraph), std::string::npos) << "chapter " << chapter << " part " << part << ": " << paragraph;
  }
  EXPECT_TRUE(demo::InTwoParts(2));
  EXPECT_EQ(text.find("本站网址"), std::string::npos);
  EXPECT_EQ(text.find("本章未完"), std::string::npos);

  run = Quillmere("--shelf");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind(fixed.title + "\t", 0), 0u) << run.out;
}

// The shelf's check reads a rules site's book by its rules: the site grown
// by two chapters, --shelf --refresh finds them.
TEST_F(RulesSiteCommandLine, TheShelfsCheckFindsTheNewChaptersOfARulesSitesBook) {
  std::optional<demo::DemoSiteProcess> site(std::in_place);
  PlaceRulesFile(site->Base());
  ASSERT_EQ(Quillmere("--site=alt --export-txt='" + Exported().string() + "' '" + site->Base() + demo::AltBookPath(1) +
                      "'").status, 0);
  const std::string port = site->Base().substr(site->Base().rfind(':') + 1);
  site.reset();
  site.emplace(std::vector<std::string>{"--port", port, "--grow", "2"});
  const RunAndErrors run = Quillmere("--shelf --refresh");
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string& title = demo::FindAltBook(1)->title;
  EXPECT_EQ(run.out.rfind(title + "\t", 0), 0u) << run.out;
  EXPECT_TRUE(run.out.ends_with("\t2\n")) << "two new chapters: " << run.out;
}

// The site moved to another port and the user mended the file's base: the
// shelf keeps the book, and its export reads the chapters kept without
// asking the site again (it is gone from its old place).
TEST_F(RulesSiteCommandLine, ASiteThatMovedKeepsTheShelfAndTheDownloads) {
  std::optional<demo::DemoSiteProcess> site(std::in_place);
  PlaceRulesFile(site->Base());
  ASSERT_EQ(Quillmere("--site=alt --export-txt='" + Exported().string() + "' '" + site->Base() + demo::AltBookPath(1) +
                      "'").status, 0);
  const std::string before = FileContent(Exported());
  site.emplace();  // another free port
  PlaceRulesFile(site->Base());
  const RunAndErrors shelf = Quillmere("--shelf");
  EXPECT_EQ(shelf.out.rfind(demo::FindAltBook(1)->title + "\t", 0), 0u) << shelf.out;
  const RunAndErrors run = Quillmere("--site=alt --export-txt='" + Exported().string() + "' '" + site->Base() +
                                   demo::AltBookPath(1) + "'");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(FileContent(Exported()), before);
}

// A file that is no rules file costs its own site, named with its reason;
// the other sites still read.
TEST_F(RulesSiteCommandLine, ABrokenRulesFileIsRefusedByNameAndTheOthersStillRead) {
  demo::DemoSiteProcess site;
  PlaceRulesFile(site.Base());
  std::ofstream(SitesFolder() / "broken.json") << "{\"name\": \"x\",";
  RunAndErrors run = Quillmere("--site=broken --check-site");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("broken.json"), std::string::npos) << run.errors;
  run = Quillmere("--site=alt --export-txt='" + Exported().string() + "' '" + site.Base() + demo::AltBookPath(1) + "'");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("broken.json"), std::string::npos) << "said on the way: " << run.errors;
  run = Quillmere("--site=nowhere --shelf");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("nowhere"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace quillmere::testing
