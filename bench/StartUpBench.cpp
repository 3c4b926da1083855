// From exec to a painted catalogue window: starts the real program again and
// again on the display there is (run it under xvfb-run), aimed at the demo
// site, and reads the moments the program notes on standard error with
// QUILLMERE_FIRST_PAINT set (app/StartUpTimes.h). Each phase is shown as
// the time from exec to its end, median over the runs, with the fastest and
// slowest run, and the processor time the program had used by then (which,
// unlike the times, does not grow when other work shares the machine); the
// program is stopped once its panes have started.
//   cmake --build build --target quillmere_startup_bench && xvfb-run -a build/bench/quillmere_startup_bench [RUNS [PROGRAM]]
// PROGRAM is this build's program unless given (to compare another build).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DemoSiteProcess.h"

namespace {

constexpr int WarmUpRuns = 2;
constexpr int TimeLimitMs = 20000;
// The panes fill after the window has painted; a run waits this long for
// their note once the window has painted.
constexpr int PanesWaitMs = 3000;
const std::vector<std::string> Phases = {"main", "toolkit", "resources", "window", "shown", "painted", "panes"};

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One start: the milliseconds from exec to each phase noted until the panes
// were made (or the time limits passed).
struct PhaseTimes {
  std::map<std::string, double> wall, cpu;  // milliseconds
};

PhaseTimes StartOnce(const char* program, const std::string& siteBase,
                                        const std::filesystem::path& home) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  const long long started = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    setenv("QUILLMERE_FIRST_PAINT", "1", 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    const std::string site = "--site-base=" + siteBase, ads = "--ad-base=" + siteBase;
    execl(program, program, site.c_str(), ads.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  PhaseTimes noted;
  std::map<std::string, double>& times = noted.wall;
  std::string buffer;
  const auto done = [&] {
    if (times.count("panes")) return true;
    if (times.count("painted")) return (Now() - started) / 1e6 > times["painted"] + PanesWaitMs;
    return (Now() - started) / 1000000 > TimeLimitMs;
  };
  while (!done()) {
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t end; (end = buffer.find('\n')) != std::string::npos; buffer.erase(0, end + 1)) {
      std::istringstream line(buffer.substr(0, end));
      std::string tag, phase;
      long long at = 0, cpu = 0;
      if (line >> tag >> phase >> at >> cpu && tag == "quillmere-startup") {
        times[phase] = (at - started) / 1e6;
        noted.cpu[phase] = cpu / 1e6;
      }
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(pipeFds[0]);
  return noted;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const char* program = argc > 2 ? argv[2] : QUILLMERE_PROGRAM;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "needs a display: xvfb-run -a %s\n", argv[0]);
    return 2;
  }
  char folder[] = "/tmp/quillmere-startup-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::filesystem::path home(folder);
  quillmere::demo::DemoSiteProcess site;

  std::map<std::string, std::vector<double>> samples, cpuSamples;
  for (int run = 0; run < WarmUpRuns + runs; ++run) {
    const PhaseTimes times = StartOnce(program, site.Base(), home);
    if (run < WarmUpRuns) continue;
    for (const auto& [phase, ms] : times.wall) samples[phase].push_back(ms);
    for (const auto& [phase, ms] : times.cpu) cpuSamples[phase].push_back(ms);
  }
  std::filesystem::remove_all(home);

  std::printf("%d starts (after %d to warm up), milliseconds from exec to the end of each phase\n", runs, WarmUpRuns);
  std::printf("| phase | median | fastest | slowest | processor time used (median) | runs |\n"
              "|---|---:|---:|---:|---:|---:|\n");
  for (const std::string& phase : Phases) {
    const std::vector<double>& values = samples[phase];
    if (values.empty()) continue;
    std::printf("| %s | %.1f | %.1f | %.1f | %.1f | %zu |\n", phase.c_str(), Median(values),
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()),
                Median(cpuSamples[phase]), values.size());
  }
  return samples["painted"].size() == static_cast<std::size_t>(runs) ? 0 : 1;
}
