#include "DemoSiteProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace quillmere::demo {
namespace {

constexpr int ReadyTimeoutMs = 30000;

std::string ReadyLine(int fd) {
  std::string line;
  char byte = 0;
  while (line.empty() || line.back() != '\n') {
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, ReadyTimeoutMs) <= 0) throw std::runtime_error("demo site: no ready line within 30 s");
    const ssize_t got = read(fd, &byte, 1);
    if (got == 0) throw std::runtime_error("demo site: ended before it was ready: " + line);
    if (got < 0 && errno != EINTR) throw std::runtime_error(std::string("demo site: ") + std::strerror(errno));
    if (got == 1) line += byte;
  }
  return line;
}

// The ready line names the address: "...: serving http://127.0.0.1:PORT/".
std::string BaseOf(const std::string& line) {
  const std::size_t start = line.find("http://127.0.0.1:");
  const std::size_t end = line.find('/', start == std::string::npos ? line.size() : start + 7);
  if (start == std::string::npos || end == std::string::npos) throw std::runtime_error("demo site: odd ready line: " + line);
  return line.substr(start, end - start);
}

}  // namespace

DemoSiteProcess::DemoSiteProcess(std::vector<std::string> options) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error(std::string("demo site: pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  char program[] = QUILLMERE_DEMO_SITE_PROGRAM;
  char portOption[] = "--port";
  char anyPort[] = "0";
  std::vector<char*> argv = {program, portOption, anyPort};
  for (std::string& option : options) argv.push_back(option.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  output_ = pipeEnds[0];
  if (spawned != 0) {
    close(output_);
    pid_ = -1;
    throw std::runtime_error(std::string("demo site: cannot start ") + program + ": " + std::strerror(spawned));
  }
  try {
    base_ = BaseOf(ReadyLine(output_));
  } catch (...) {
    Stop();
    throw;
  }
}

DemoSiteProcess::~DemoSiteProcess() { Stop(); }

int DemoSiteProcess::Stop() {
  if (pid_ < 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  close(output_);
  output_ = -1;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace quillmere::demo
