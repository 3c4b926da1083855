#pragma once
// The one session of a run, beneath the windows or a command-line mode:
// the user's library, the politeness budget every background fetch keeps
// to, and the background jobs (the shelf's check, the book download, the
// export worker), owned in one place and reached through it. Everything
// here belongs to the thread the poster posts to (the user-interface
// thread, or the command line's task queue); each job's answers come back
// there, to callbacks their callers guard with a Lifetime of their own, so
// none reaches a listener that is gone.
//
// Making a session touches nothing but memory: the library (its thread and
// its file), the budget's sharing with other programs and the jobs are made
// on first use, so that the catalogue window paints before any of them
// costs anything.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "jobs/ChapterReread.h"
#include "jobs/ExportWorker.h"
#include "jobs/ShelfCheck.h"
#include "jobs/ShelfDownload.h"
#include "library/Library.h"
#include "site/HostBudget.h"
#include "site/Post.h"
#include "sites/SiteList.h"
#include "userfiles/Settings.h"
#include "userfiles/KeptReadingLook.h"
#include "userfiles/TextSize.h"

namespace quillmere {

class Session {
 public:
  // post: how answers reach this thread (PostToWindows(), or a TaskQueue's
  // poster). settings must outlive the session; the budget keeps to their
  // politeness. libraryFile and oldHistory as for Library; agent: the user
  // agent of every fetch; report: how a problem of the library reaches the
  // user. settingsFile: where a change of the text size or the reading look
  // is kept (the windows').
  Session(Post post, const Settings& settings, std::filesystem::path libraryFile, std::filesystem::path oldHistory,
          std::string agent, Library::Report report, std::filesystem::path settingsFile = {});
  // The jobs end first (a write under way is finished), then the library
  // finishes what was asked of it.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const Settings& TheSettings() const { return settings_; }
  const std::string& Agent() const { return agent_; }
  const Post& Poster() const { return post_; }
  TextSize& TheTextSize() { return textSize_; }
  KeptReadingLook& TheReadingLook() { return readingLook_; }

  // The sites of the run: the built-in one (SiteBase, SearchAddress) and,
  // once UseSites has been called, those of the user's rules files. A
  // library made from then on moves the books of a site that has moved.
  // UseSites is called at start-up, before anything holds a site: the
  // windows and jobs keep references into the list.
  void UseSites(std::vector<SiteRules> rules);
  const SiteList& Sites();
  // The site the catalogue reads: Settings::site's, until ChooseSite.
  const Site& CatalogueSite();
  // False, choosing nothing, when no site has that key. The choice is kept
  // in the settings file (Site=), for the next start.
  bool ChooseSite(const std::string& key);

  Library& TheLibrary();
  // The budget of every fetch not asked for this moment but the shelf's
  // check: read-ahead, downloads.
  HostBudget& Budget();
  // The shelf's check's own budget (CheckConnections, CheckPauseMs): a
  // check's gentle pace holds no download back. A site's request to slow
  // down reaches both, through the budgets' sharing across programs.
  HostBudget& CheckBudget();
  // From the budgets' first use on, their turns are shared with every other
  // program of the user, through the pace folder (a folder that cannot be
  // had is said once on standard error, and the budgets stay this
  // program's own). Called before the budgets are first used.
  void ShareBudgetAcrossPrograms() { shareBudget_ = true; }

  // The jobs, each made on first use and kept for the session.
  // The check's indexes go on to the re-read of changed chapters.
  ShelfCheck& Check();
  ShelfDownload& Download();
  ChapterReread& Reread();
  ExportWorker& Exports();

 private:
  const Post post_;
  const Settings& settings_;
  const std::filesystem::path libraryFile_, oldHistory_;
  const std::string agent_;
  const Library::Report report_;
  const std::filesystem::path settingsFile_;
  TextSize textSize_;
  KeptReadingLook readingLook_;
  HostBudget budget_, checkBudget_;
  bool shareBudget_ = false;
  bool budgetReady_ = false, checkBudgetReady_ = false;
  const std::optional<std::filesystem::path>& PaceFolder();
  std::optional<std::filesystem::path> paceFolder_;
  std::unique_ptr<SiteList> sites_;
  const Site* catalogueSite_ = nullptr;
  bool paceFolderTried_ = false;

  // In the order they are destroyed backwards: the jobs use the library.
  std::unique_ptr<Library> library_;
  std::unique_ptr<ChapterReread> reread_;
  std::unique_ptr<ShelfCheck> check_;
  std::unique_ptr<ShelfDownload> download_;
  std::unique_ptr<ExportWorker> exports_;
};

}  // namespace quillmere
