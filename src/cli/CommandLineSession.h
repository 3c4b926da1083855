#pragma once
// What a command-line mode runs on: the run's one Session (the library, the
// politeness budget, the shelf's check and download, as the windows have
// them), answering on a task queue that the mode's own thread runs in place
// of an event loop. The command line so runs the same operations as the
// windows: one index read, one way of recording it, one download path.
#include <filesystem>
#include <string>

#include "session/Session.h"
#include "site/TaskQueue.h"

namespace quillmere {

class CommandLineSession {
 public:
  // settings (which must outlive this object), libraryFile, oldHistory and
  // agent as the Session's.
  CommandLineSession(const Settings& settings, std::filesystem::path libraryFile, std::filesystem::path oldHistory,
                     std::string agent);
  CommandLineSession(const CommandLineSession&) = delete;
  CommandLineSession& operator=(const CommandLineSession&) = delete;

  // Where every answer arrives: run it until what is waited for came.
  TaskQueue& Tasks() { return tasks_; }
  Session& TheSession() { return session_; }
  Library& TheLibrary() { return session_.TheLibrary(); }
  ShelfCheck& Check() { return session_.Check(); }
  ShelfDownload& Download() { return session_.Download(); }

  // Whether the library failed a read or a write; it has said so on
  // standard error itself.
  bool LibraryFailed() const { return libraryFailed_; }

 private:
  bool libraryFailed_ = false;
  TaskQueue tasks_;  // before the session, which posts to it
  Session session_;
};

}  // namespace quillmere
