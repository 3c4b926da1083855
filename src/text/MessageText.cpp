#include "text/MessageText.h"

#include <algorithm>
#include <cstdio>

namespace quillmere {

std::string Quoted(std::string_view name) { return "“" + std::string(name) + "”"; }

void TellOnStandardError(std::string_view message) {
  std::string line = "Quillmere: " + std::string(message);
  std::replace(line.begin(), line.end(), '\n', ' ');
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

}  // namespace quillmere
