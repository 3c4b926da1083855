#pragma once
// The demo site: a made-up novel site in the layout the reader scrapes, for
// trying the reader out and for the tests, benchmarks and window tests that
// need a real site on the loopback interface. Under /alt/ the same server
// holds a second site in another layout family, the kind a rules file
// describes (see AltSite.h).
#include <string>
#include <string_view>

namespace quillmere::demo {

inline constexpr int DefaultPort = 8360;

struct DemoPage {
  int status = 200;
  std::string contentType;
  std::string body;      // GBK bytes, CR LF line ends; under /alt/ UTF-8, LF
  std::string location;  // where a redirect (status 3xx) sends the client
};

// target: the path plus "?query" as requested. siteBase: where the site is
// served ("http://127.0.0.1:PORT"), put in front of its absolute links.
// Unknown targets give a 404 page. extraChapters: every book that has
// chapters has this many more, as if the site had gone on publishing, so a
// reader's check for new chapters finds them (list, book page and index
// alike).
DemoPage RenderDemoPage(std::string_view target, std::string_view siteBase, int extraChapters = 0);

}  // namespace quillmere::demo
