// The pages of a site a rules file describes, read through libxml2 and the
// file's XPaths: a 3,000-chapter index (at most 30 ms) and a chapter (at
// most 5 ms), both UTF-8 and so both encoded into the program's bytes, with
// the joining and replacing of a chapter's text beside them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <variant>

#include "sites/RulesPages.h"
#include "sites/SiteRules.h"

namespace {

using namespace quillmere;

constexpr std::string_view IndexAddress = "http://127.0.0.1:8360/book/7/";

const SiteRules& Rules() {
  static const SiteRules rules = std::get<SiteRules>(ParseRulesFile("bench.json", R"({
    "name": "基准站", "base": "http://127.0.0.1:8360", "charset": "utf-8",
    "index": {"item": "//div[@id='list']/ul/li", "title": "a", "chapter": "a/@href"},
    "chapter": {"text": "//div[@id='content']", "title": "//h1", "next": "//a[@id='next']/@href",
                "remove": ["//div[@class='ad']", "//script"],
                "replace": [{"pattern": "^请记住本站域名.*$", "with": ""}, {"pattern": "(\\d+)元", "with": "$1 元"},
                            {"pattern": "[ \\t]+$", "with": ""}]}})"));
  return rules;
}

// The page head and navigation a real site puts around its list.
std::string Frame(const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>书</title>"
         "<link rel=\"stylesheet\" href=\"/s.css\"><script>var a = 1;</script></head><body>"
         "<div class=\"nav\"><a href=\"/\">首页</a><a href=\"/sort/\">分类</a></div>" +
         body + "<div class=\"footer\">版权所有 &copy; 基准站</div></body></html>";
}

std::string IndexPage(int chapters) {
  std::string list = "<h1>万古神帝</h1><div id=\"list\"><ul>";
  for (int n = 1; n <= chapters; ++n)
    list += "<li><a href=\"/book/7/" + std::to_string(1000 + n) + ".html\">第" + std::to_string(n) +
            "章 风起云涌，少年踏上征途</a></li>\n";
  return Frame(list + "</ul></div>");
}

// About 10 KB of text in 100 paragraphs, an ad and a script among them.
std::string ChapterPage() {
  std::string text;
  for (int n = 0; n < 100; ++n) {
    text += "&nbsp;&nbsp;&nbsp;&nbsp;他抬起头，看见远处的山峰在云雾中若隐若现，花了" + std::to_string(n) +
            "元买下这张地图。<br /><br />\n";
    if (n == 50) text += "<div class=\"ad\">请收藏本站</div><script>ad();</script>";
  }
  return Frame("<h1>第一章 少年</h1><div id=\"content\">" + text +
               "请记住本站域名 example</div><a id=\"next\" href=\"/book/7/1001_2.html\">下一页</a>");
}

void Throughput(benchmark::State& state, const std::string& page) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
  state.counters["page_bytes"] = static_cast<double>(page.size());
}

void BM_ReadRulesIndex(benchmark::State& state) {
  const std::string page = IndexPage(static_cast<int>(state.range(0)));
  const SitePage rulesPage{std::string(IndexAddress), page, "text/html"};
  for (auto _ : state) benchmark::DoNotOptimize(ReadRulesIndex(Rules(), rulesPage));
  state.counters["allowed_ms"] = 30;
  Throughput(state, page);
}
BENCHMARK(BM_ReadRulesIndex)->ArgName("chapters")->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_ReadRulesChapterPart(benchmark::State& state) {
  const std::string page = ChapterPage();
  const SitePage rulesPage{"http://127.0.0.1:8360/book/7/1001.html", page, "text/html"};
  for (auto _ : state) benchmark::DoNotOptimize(ReadRulesChapterPart(Rules(), rulesPage));
  state.counters["allowed_ms"] = 5;
  Throughput(state, page);
}
BENCHMARK(BM_ReadRulesChapterPart)->Unit(benchmark::kMillisecond);

void BM_JoinRulesChapter(benchmark::State& state) {
  const SitePage rulesPage{"http://127.0.0.1:8360/book/7/1001.html", ChapterPage(), "text/html"};
  const std::string text = ReadRulesChapterPart(Rules(), rulesPage).text;
  const std::vector<std::string> parts = {text, text};
  for (auto _ : state) benchmark::DoNotOptimize(JoinRulesChapter(Rules(), parts));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(2 * text.size()));
}
BENCHMARK(BM_JoinRulesChapter)->Unit(benchmark::kMillisecond);

}  // namespace
