#include "gui/support/TestSite.h"

#include <algorithm>
#include <string_view>

#include "DemoSite.h"

namespace quillmere::testing {
namespace {

constexpr const char* ListPath = "/modules/article/articlelist.php";

// The page's chapter cells, each whole to its "</td>", one a line.
std::string ChapterCellsOf(const std::string& page) {
  constexpr std::string_view Cell = "<td class=\"ccss\">", CellEnd = "</td>";
  std::string cells = "<html>";
  for (std::size_t at = page.find(Cell); at != std::string::npos; at = page.find(Cell, at + Cell.size())) {
    const std::size_t end = page.find(CellEnd, at);
    if (end == std::string::npos) break;
    cells += "\r\n" + page.substr(at, end + CellEnd.size() - at);
  }
  return cells + "\r\n</html>";
}

}  // namespace

TestSite::TestSite() { Start(); }

TestSite::~TestSite() = default;

void TestSite::Start() {
  if (server_) return;
  // The first start takes a free port; a restart takes the same one, where
  // the windows' settings point.
  server_ = std::make_unique<LoopbackServer>(port_);
  port_ = server_->Port();
  const std::string base = server_->Base();
  server_->SetFallback([this, base](const std::string& target) -> std::optional<ServedPage> {
    demo::DemoPage page = demo::RenderDemoPage(target, base);
    if (cellsAlone_ && page.body.find("<td class=\"ccss\">") != std::string::npos)
      page.body = ChapterCellsOf(page.body);
    ServedPage served;
    served.status = page.status;
    served.body = std::move(page.body);
    served.contentType = std::move(page.contentType);
    served.location = std::move(page.location);
    return served;
  });
}

void TestSite::Stop() {
  if (!server_) return;
  const std::vector<RecordedRequest> requests = server_->Requests();
  earlier_.insert(earlier_.end(), requests.begin(), requests.end());
  server_.reset();
}

std::string TestSite::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<RecordedRequest> TestSite::Requests() const {
  std::vector<RecordedRequest> all = earlier_;
  if (server_) {
    const std::vector<RecordedRequest> current = server_->Requests();
    all.insert(all.end(), current.begin(), current.end());
  }
  return all;
}

std::vector<RecordedRequest> TestSite::ListRequests() const {
  std::vector<RecordedRequest> list;
  for (const RecordedRequest& request : Requests()) {
    if (request.target.rfind(ListPath, 0) == 0) list.push_back(request);
  }
  return list;
}

void TestSite::ClearRequests() {
  earlier_.clear();
  if (server_) server_->ClearRequests();
}

std::string TestSite::ListTarget(const std::string& classId, int page) {
  return std::string(ListPath) + "?class=" + classId + "&page=" + std::to_string(page);
}

}  // namespace quillmere::testing
