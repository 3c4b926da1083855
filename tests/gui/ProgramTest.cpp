// The program itself, run as a process the way a user starts it: what it
// answers and how it ends when the user has no home folder, and what it says
// of a command line it does not understand.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// Runs program with the arguments and nothing but PATH (and the given
// variables) in its environment; as a user with no entry in the user
// database, a user with no home folder at all, when user is not 0.
Ended RunProgram(const std::string& program, const std::vector<std::string>& arguments, uid_t user = 0,
          std::vector<std::string> variables = {}) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    if (user != 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(126);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    variables.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    execve(program.c_str(), argv.data(), environment.data());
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

// A folder of the test's own, gone at the end.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "quillmere-program-XXXXXX").string();
    if (mkdtemp(name.data())) path_ = name;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

constexpr uid_t UserWithoutHome = 54321;

// The user without a home cannot reach the build's program when the checkout
// lies in a folder only its owner may enter (as mktemp -d makes them): the
// program, and the help book it loads from beside itself, are copied into a
// temporary folder that user may enter and read.
class ProgramWithoutHome : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only root can start the program as a user without a home folder";
    if (getpwuid(UserWithoutHome) != nullptr) GTEST_SKIP() << "user 54321 has an entry here";
    ASSERT_FALSE(folder_.Path().empty());
    namespace fs = std::filesystem;
    const fs::path built(QUILLMERE_PROGRAM);
    program_ = folder_.Path() / built.filename();
    fs::copy_file(built, program_);
    const fs::path book = fs::path(built).replace_extension(".htb");
    if (fs::exists(book)) fs::copy_file(book, fs::path(program_).replace_extension(".htb"));
    ASSERT_EQ(chmod(folder_.Path().c_str(), 0755), 0);
  }

  Ended RunWithoutHome(const std::vector<std::string>& arguments) const {
    return RunProgram(program_.string(), arguments, UserWithoutHome);
  }

  PrivateFolder folder_;
  std::filesystem::path program_;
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

// An option the program does not know: the message and the usage on standard
// error and nothing else (no word of the toolkit's), status 2, before any
// folder or display is looked for.
TEST(UnknownOption, SaysSoWithTheUsageAndEndsWithStatusTwo) {
  const PrivateFolder home;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--no-such-option"}, {"--site-base=http://127.0.0.1:1", "-x"}}) {
    const Ended ended = RunProgram(QUILLMERE_PROGRAM, arguments, 0, {"HOME=" + home.Path().string(), "LANG=C"});
    EXPECT_EQ(ended.status, 2) << ended.err;
    EXPECT_EQ(ended.out, "");
    const std::string given = arguments.back();
    EXPECT_THAT(ended.err, StartsWith("Quillmere: 无法识别的命令行："));
    EXPECT_THAT(ended.err, HasSubstr(given));
    // The first line is the message, then the usage as written.
    const std::size_t firstLineEnd = ended.err.find('\n');
    ASSERT_NE(firstLineEnd, std::string::npos);
    EXPECT_THAT(ended.err.substr(firstLineEnd + 1), StartsWith("用法：Quillmere [--site=名称] [--site-base=URL]"));
    EXPECT_THAT(ended.err, ::testing::Not(HasSubstr("assert")));
    EXPECT_THAT(ended.err, ::testing::Not(HasSubstr("wxMessageOutput")));
    EXPECT_THAT(ended.err, ::testing::EndsWith("先于选项读入。\n"));
  }
}

}  // namespace
