#pragma once
// The two kinds of message box the commands ask for. Texts travel as UTF-8
// std::string; the windows turn them into toolkit strings.
namespace quillmere {

enum class BoxIcon { None, Exclamation };

}  // namespace quillmere
