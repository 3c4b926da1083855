#pragma once
// The real Quillmere program run as a user runs it from a terminal, with no
// display and the test's own folders for settings, library and state.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace quillmere::testing {

struct ProgramRun {
  int status = -1;
  std::string out;
};

// options as a shell reads them (quoting and redirections included), the
// program started through launcher (a command that runs the one after it)
// when one is given.
inline ProgramRun RunQuillmere(const std::filesystem::path& folder, const std::string& options,
                               const std::string& launcher = "") {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + (folder / "data").string() +
                              "' XDG_STATE_HOME='" + (folder / "state").string() + "' XDG_CONFIG_HOME='" +
                              (folder / "config").string() + "' " + launcher + QUILLMERE_PROGRAM + " " + options;
  ProgramRun run;
  std::FILE* program = popen(command.c_str(), "r");
  if (program == nullptr) return run;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, program)) > 0;) run.out.append(buffer, got);
  const int status = pclose(program);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace quillmere::testing
