#pragma once
// Runs a test inside a fresh temporary directory as the current working
// directory. The directory is the hand-off folder too (QUILLMERE_HANDOFF_DIR),
// so the hand-off files land in it and nowhere else; a test that needs the
// two apart points the variable elsewhere with Environment().
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ScopedEnvironment.h"

namespace quillmere::testing {

class InTempDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::filesystem::current_path(directory_);
    environment_.Set("QUILLMERE_HANDOFF_DIR", directory_.string());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::permissions(directory_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(directory_, ignored);
  }
  const std::filesystem::path& Directory() const { return directory_; }
  ScopedEnvironment& Environment() { return environment_; }

 private:
  std::filesystem::path previous_, directory_;
  ScopedEnvironment environment_;
};

}  // namespace quillmere::testing
