#pragma once
// What a command-line mode runs on, made in this one place: the library, the
// shelf's check and the shelf's download, as the bookshelf window has them,
// answering on a task queue that the mode's own thread runs in place of an
// event loop. The command line so runs the same operations as the window:
// one index read, one way of recording it, one download path.
#include <filesystem>
#include <optional>
#include <string>

#include "commands/ShelfCheck.h"
#include "commands/ShelfDownload.h"
#include "library/Library.h"
#include "site/HostBudget.h"
#include "site/TaskQueue.h"

namespace quillmere {

class CommandLineSession {
 public:
  // libraryFile and oldHistory as Library's; budget: the politeness every
  // fetch of the run keeps to, which outlives this object; agent: the
  // fetches' user agent.
  CommandLineSession(std::filesystem::path libraryFile, std::filesystem::path oldHistory, HostBudget& budget,
                     std::string agent);
  CommandLineSession(const CommandLineSession&) = delete;
  CommandLineSession& operator=(const CommandLineSession&) = delete;

  // Where every answer arrives: run it until what is waited for came.
  TaskQueue& Tasks() { return tasks_; }
  // Nothing reaches the disk before the first thing asked of it.
  Library& TheLibrary() { return library_; }
  // Each made when first asked for: a mode starts only the threads it uses.
  ShelfCheck& Check();
  ShelfDownload& Download();

  // Whether the library failed a read or a write; it has said so on
  // standard error itself.
  bool LibraryFailed() const { return libraryFailed_; }

 private:
  HostBudget& budget_;
  const std::string agent_;
  bool libraryFailed_ = false;
  TaskQueue tasks_;  // before everything that posts to it
  Library library_;
  std::optional<ShelfCheck> check_;
  std::optional<ShelfDownload> download_;
};

}  // namespace quillmere
