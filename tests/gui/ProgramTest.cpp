// The program itself, run as a process the way a user starts it: what it
// answers and how it ends when the user has no home folder.
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Ended {
  int status = -1;  // the exit status, or -1 when it did not exit
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string all;
  char buffer[4096];
  for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(count));
  return all;
}

// Runs the program with the arguments and nothing but PATH in its
// environment, as a user with no entry in the user database: a user with
// no home folder at all.
Ended RunWithoutHome(const std::vector<std::string>& arguments) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    if (setgid(54321) != 0 || setuid(54321) != 0) _exit(126);
    std::vector<std::string> words{QUILLMERE_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/bin:/bin";
    char* environment[] = {path, nullptr};
    execve(QUILLMERE_PROGRAM, argv.data(), environment);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Ended ended;
  // Standard error is small; standard output is read first to its end.
  ended.out = ReadAll(out[0]);
  ended.err = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) ended.status = WEXITSTATUS(status);
  return ended;
}

class ProgramWithoutHome : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only root can start the program as a user without a home folder";
    if (getpwuid(54321) != nullptr) GTEST_SKIP() << "user 54321 has an entry here";
  }
};

TEST_F(ProgramWithoutHome, SaysSoInOneLineAndEndsWithStatusTwo) {
  const Ended ended = RunWithoutHome({});
  EXPECT_EQ(ended.status, 2) << ended.err;
  EXPECT_THAT(ended.err, StartsWith("Quillmere: "));
  EXPECT_THAT(ended.err, HasSubstr("主文件夹"));
  EXPECT_EQ(std::count(ended.err.begin(), ended.err.end(), '\n'), 1) << ended.err;
  EXPECT_EQ(ended.out, "");
}

TEST_F(ProgramWithoutHome, StillAnswersHelpAndVersion) {
  const Ended help = RunWithoutHome({"--help"});
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_THAT(help.out, HasSubstr("--site-base"));
  EXPECT_EQ(help.err, "");
  const Ended version = RunWithoutHome({"--version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, std::string("Quillmere ") + QUILLMERE_PROJECT_VERSION + "\n");
}

}  // namespace
