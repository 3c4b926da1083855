// One chapter of any bytes through the EPUB's texts: whatever the site sends,
// every file must stay well-formed XML text (only XML's own references, UTF-8
// throughout, no character XML forbids), no chapter file may pass the limit,
// and the paragraphs must hold the chapter's lines, whole and in order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "export/EpubContents.h"
#include "export/ReadableText.h"
#include "export/XmlText.h"

namespace {

bool OnlyXmlReferences(std::string_view text) {
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
    const std::string_view rest = text.substr(at);
    if (!rest.starts_with("&amp;") && !rest.starts_with("&lt;") && !rest.starts_with("&gt;") &&
        !rest.starts_with("&quot;"))
      return false;
  }
  return true;
}

// What XmlEscaped gives back unchanged is well-formed UTF-8 of allowed
// characters without markup characters; the markup of the files is ASCII.
bool CleanText(std::string_view text) {
  std::string withoutMarkup;
  for (const char byte : text)
    if (byte != '&' && byte != '<' && byte != '>' && byte != '"') withoutMarkup += byte;
  return quillmere::XmlEscaped(withoutMarkup) == withoutMarkup;
}

std::string ParagraphTexts(const std::string& document) {
  std::string texts;
  for (std::size_t at = document.find("<p>"); at != std::string::npos; at = document.find("<p>", at)) {
    const std::size_t end = document.find("</p>", at);
    if (end == std::string::npos) std::abort();
    texts += document.substr(at + 3, end - at - 3);
    at = end;
  }
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillmere;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the chapter's title (and the book's), the rest its
  // text; an input without a line end is a missing chapter.
  const std::size_t lineEnd = input.find('\n');
  ExportedBook book;
  book.title = input.substr(0, lineEnd);
  book.address = book.title;
  ExportedChapter chapter{book.title, std::nullopt};
  if (lineEnd != std::string_view::npos) chapter.text = input.substr(lineEnd + 1);
  book.chapters.push_back(chapter);

  std::string expected, parted;
  if (chapter.text) {
    for (const std::string& line : ReadableLines(*chapter.text))
      if (!IsBlank(line)) expected += XmlEscaped(line);
  } else {
    expected = XmlEscaped(MissingChapterNote);
  }
  for (const EpubEntry& entry : EpubEntries(book)) {
    if (!OnlyXmlReferences(entry.content) || !CleanText(entry.content)) std::abort();
    if (!entry.name.starts_with("OEBPS/text/")) continue;
    if (entry.content.size() > ChapterFileLimit) std::abort();
    parted += ParagraphTexts(entry.content);
  }
  if (parted != expected) std::abort();
  return 0;
}
