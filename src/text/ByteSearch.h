#pragma once
// The byte search every scraper is built on.
//
// The pages are GBK, where the second byte of a two-byte character can be any
// of 0x40-0x7E or 0x80-0xFE. A plain byte search for "http" or "TXT..." could
// therefore match starting on the trail byte of a Chinese character ("h" is
// 0x68, a valid trail byte). Find steps through the text one GBK character at
// a time from the start position, so a match never begins on a trail byte.
// Markers that begin with a byte that can never be a trail byte ("<", ">",
// '"', "*", "&") give the same result as a plain search, and take that fast
// path. See tests/core/ByteSearchTest.cpp for the cases.
#include <cstddef>
#include <string>
#include <string_view>

namespace quillmere {

// Position of the first occurrence of marker beginning at or after start, or
// -1. A negative start or one past the end finds nothing.
long Find(std::string_view text, std::string_view marker, long start);

// The bytes from after + 1 up to, not including, the first stop byte at or
// after after + 1; the rest of the text when there is none. Empty when
// after + 1 lies outside the text.
std::string TakeUntil(std::string_view text, char stop, long after);

// The bytes at positions from .. to inclusive; none when to < from or the
// range leaves the text.
std::string BytesBetween(std::string_view text, long from, long to);

// Every occurrence of from replaced by to, left to right, without overlaps
// and without looking again at bytes already put in.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The text with its ASCII capitals in lower case; other bytes as they are.
std::string AsciiLower(std::string_view text);

// Whether text starts with prefix, ASCII letters of text compared without
// case; prefix is written in lower case ("http://").
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix);

}  // namespace quillmere
