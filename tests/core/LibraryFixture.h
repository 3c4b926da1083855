#pragma once
// A test in a fresh temporary folder with a real library file in it: the
// library's answers reach the test's thread through posted tasks, which the
// test runs when it chooses, as the windows' event loop would.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/TempDirectory.h"
#include "fetch/PostedTasks.h"
#include "library/Library.h"

namespace quillmere::testing {

class InTempLibrary : public InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    ReopenLibrary();
  }
  void TearDown() override {
    library_.reset();
    InTempDirectory::TearDown();
  }

  std::filesystem::path LibraryFile() const { return Directory() / "data" / "quillmere" / LibraryFileName; }
  std::filesystem::path OldHistoryFile() const { return Directory() / "state" / "quillmere" / HistoryFileName; }
  Library& TheLibrary() { return *library_; }

  // Closes the library (finishing what was asked of it) and opens it again.
  void ReopenLibrary() {
    library_.reset();
    library_.emplace(LibraryFile(), OldHistoryFile(), tasks_.Poster(),
                     [this](const std::string& text) { reports_.push_back(text); });
  }

  // Runs the posted tasks until everything asked of the library so far has
  // been done and answered.
  void Settle() {
    bool done = false;
    library_->LoadShelf([&done](const std::vector<ShelfBook>&) { done = true; });
    ASSERT_TRUE(tasks_.RunUntil([&done] { return done; }, test::TestPatience));
  }

  std::vector<ShelfBook> Shelf() {
    std::vector<ShelfBook> shelf;
    bool done = false;
    library_->LoadShelf([&](std::vector<ShelfBook> books) {
      shelf = std::move(books);
      done = true;
    });
    EXPECT_TRUE(tasks_.RunUntil([&done] { return done; }, test::TestPatience));
    return shelf;
  }

  test::PostedTasks tasks_;
  std::vector<std::string> reports_;  // what the library showed the user
  std::optional<Library> library_;
};

}  // namespace quillmere::testing
