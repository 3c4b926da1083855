/*
 * Escapes each '&' and then encodes as GB18030; ProgramLines expands the line ends first, while
 * still in UTF-8.
 */
#include "sites/ProgramText.h"

#include "text/ByteSearch.h"
#include "text/Gb18030Text.h"

namespace quillmere {

std::string ProgramText(std::string_view utf8) { return Utf8ToGb18030(ReplaceAll(utf8, "&", "&amp;")); }

std::string ProgramLines(std::string_view utf8) { return ProgramText(ReplaceAll(utf8, "\n", "\r\n")); }

}  // namespace quillmere
