#pragma once
// The loopback site a window test aims its windows at: a real HTTP server on
// a free port of 127.0.0.1, serving the demo site for every target a test
// does not serve itself, and recording every request.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"

namespace quillmere::testing {

class TestSite {
 public:
  TestSite();
  ~TestSite();

  // Starts the server; a running one stays.
  void Start();
  // Stops the server, so that every fetch is refused; a later Start takes
  // the same port again.
  void Stop();
  bool Running() const { return server_ != nullptr; }

  LoopbackServer& Server() { return *server_; }
  std::string Base() const;

  // Every request so far, or only those for catalogue list pages (the ad
  // panes ask the same server for their pages).
  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> ListRequests() const;
  void ClearRequests();

  // From now on every chapter index page is served as its chapter cells
  // alone, with none of the demo site's own markup around them: all that
  // the reader may ask of an index page.
  void ServeIndexPagesAsCellsAlone() { cellsAlone_ = true; }

  // Where a list page is asked for: the target a window requests for it.
  static std::string ListTarget(const std::string& classId, int page);

 private:
  int port_ = 0;
  std::atomic<bool> cellsAlone_{false};
  std::unique_ptr<LoopbackServer> server_;
  std::vector<RecordedRequest> earlier_;  // requests of servers already stopped
};

}  // namespace quillmere::testing
