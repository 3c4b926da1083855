#pragma once
// How the program's messages name things and how it speaks on standard
// error, so that every message reads alike.
#include <concepts>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere {

// The name between Chinese quotation marks: “name”.
std::string Quoted(std::string_view name);
template <std::same_as<std::filesystem::path> Path>
std::string Quoted(const Path& path) {
  return Quoted(std::string_view(path.native()));
}

// "Quillmere: " and the message as one line on standard error: a line feed
// inside it (a folder's name can hold one) becomes a blank.
void TellOnStandardError(std::string_view message);

}  // namespace quillmere
