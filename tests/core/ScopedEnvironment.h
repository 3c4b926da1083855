#pragma once
// Sets or removes environment variables for one scope and puts back what was
// there before, so that no test's variables reach the next test.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmere::testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  // Newest first, so that a variable set twice gets its first value back.
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Put(it->first, it->second);
  }

  // nullopt removes the variable.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    saved_.emplace_back(name, Get(name));
    Put(name, value);
  }

  static std::optional<std::string> Get(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }

 private:
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace quillmere::testing
