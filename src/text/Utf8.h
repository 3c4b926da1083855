#pragma once
// UTF-8 as the program writes it and checks it: the decoders produce it, the
// settings file must hold it, and messages show only valid sequences.
#include <cstddef>
#include <string>
#include <string_view>

namespace quillmere {

// Length of the sequence a UTF-8 lead byte starts (1 to 4), from the lead
// alone; 0 for a byte that starts none (a continuation byte, C0, C1, F5 to
// FF). What follows may still make it ill-formed.
std::size_t Utf8LengthOfLead(unsigned char lead);

// Length of the well-formed UTF-8 sequence at the start of text (1 to 4), or
// 0 when there is none: empty text, a stray continuation byte, an overlong
// form, a surrogate or a code point past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text);

bool IsUtf8(std::string_view text);

// Text as a reader or a terminal should get it: the control characters other
// than tab, LF and CR (C0, DEL and C1; NUL and ESC among them) and the
// noncharacters (U+FDD0 to U+FDEF, and the last two code points of every
// plane) removed, each byte that is not part of well-formed UTF-8 turned into
// U+FFFD. Total.
std::string TextCharactersOnly(std::string_view utf8);

// Appends the code point, which must be a Unicode scalar value.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace quillmere
