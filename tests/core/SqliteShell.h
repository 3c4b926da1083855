#pragma once
// The library file as anybody can read it: through the sqlite3 shell, in a
// process of its own.
#include <cstdio>
#include <filesystem>
#include <string>

namespace quillmere::testing {

// What the shell prints for the query ("|" between columns, a line per row).
inline std::string SqliteShell(const std::filesystem::path& file, const std::string& query) {
  const std::string command = "sqlite3 '" + file.string() + "' \"" + query + "\" 2>&1";
  std::FILE* shell = popen(command.c_str(), "r");
  if (shell == nullptr) return "cannot run sqlite3";
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) output.append(buffer, got);
  pclose(shell);
  return output;
}

// Bytes as SQL's hex() writes them.
inline std::string HexOf(const std::string& bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += Digits[static_cast<unsigned char>(c) >> 4];
    hex += Digits[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex;
}

}  // namespace quillmere::testing
