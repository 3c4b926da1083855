#pragma once
// The text of a part of a page as a reader sees it: a <br> ends a line, a
// block (a paragraph, a heading, a list item, a table row...) stands apart
// by a blank line, the blanks HTML collapses are one space, and the indents
// sites make of spaces, no-break spaces and ideographic spaces are gone,
// the reader laying out its paragraphs itself.
#include <string>
#include <string_view>

#include <libxml/tree.h>

namespace quillmere {

// UTF-8, "\n" between lines, at most one blank line in a row, none at
// either end. A node that is no element (an attribute, a text) gives its
// text, tidied the same way.
std::string ElementText(const xmlNode* node);

// Each line trimmed, runs of blank lines made one, none at either end; the
// lines of the result separated by "\n" (a CR LF or CR in text is a line end).
std::string TidyLines(std::string_view text);

// The lines of a tidied text joined by a space: a title, an author's name.
std::string OneLine(std::string_view text);

}  // namespace quillmere
