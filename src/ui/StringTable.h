#pragma once
// The few program texts looked up by number: the About command's menu text
// and the message shown when networking cannot be started.
#include <string_view>

namespace quillmere {

inline constexpr int AboutCommandTextId = 101;
inline constexpr int NetworkStartFailureTextId = 103;

// UTF-8; empty for a number the table does not hold.
constexpr std::string_view LoadResourceString(int id) {
  switch (id) {
    case AboutCommandTextId: return "关于 Quillmere(&A)...";
    case NetworkStartFailureTextId: return "Windows 通信端口初始化失败。";
    default: return {};
  }
}

}  // namespace quillmere
