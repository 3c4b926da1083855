#include "export/EpubContents.h"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "export/ReadableText.h"
#include "export/XmlText.h"

namespace quillmere {
namespace {

constexpr std::string_view XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view DocumentTail = "</body>\n</html>\n";
constexpr std::string_view ParagraphOpen = "<p>", ParagraphClose = "</p>\n";
constexpr std::string_view BookAddressId = "book-address";
// The least room a part keeps for paragraphs, were a title ever to take up
// nearly the whole limit.
constexpr std::size_t LeastParagraphRoom = 16 * 1024;

struct ChapterFiles {
  std::string heading;  // escaped for XML
  std::vector<std::string> ids;  // one a part; the file is "text/" + id + ".xhtml"
};

std::string ChapterFileName(const std::string& id) { return "text/" + id + ".xhtml"; }

std::string ChapterId(std::size_t number, int digits, std::size_t part) {
  std::string id = std::to_string(number);
  id.insert(0, static_cast<std::size_t>(std::max(0, digits - static_cast<int>(id.size()))), '0');
  id.insert(0, "c");
  if (part > 1) id += "-" + std::to_string(part);
  return id;
}

std::string DocumentHead(std::string_view title) {
  std::string head(XmlDeclaration);
  head += "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"zh\" xml:lang=\"zh\">\n<head>\n<title>";
  head.append(title).append("</title>\n</head>\n<body>\n");
  return head;
}

// Where escaped text may be cut at or before limit: not inside a UTF-8
// sequence and not inside a character reference. At least one character goes
// before the cut.
std::size_t CutBefore(std::string_view escaped, std::size_t limit) {
  std::size_t cut = std::min(limit, escaped.size());
  while (cut > 0 && cut < escaped.size() && (static_cast<unsigned char>(escaped[cut]) & 0xC0u) == 0x80u) --cut;
  const std::size_t ampersand = escaped.rfind('&', cut == 0 ? 0 : cut - 1);
  if (ampersand != std::string_view::npos && escaped.find(';', ampersand) >= cut) cut = ampersand;
  if (cut > 0) return cut;
  // Less room than one character: take the first character whole.
  std::size_t one = escaped[0] == '&' ? escaped.find(';') + 1 : 1;
  while (one < escaped.size() && (static_cast<unsigned char>(escaped[one]) & 0xC0u) == 0x80u) ++one;
  return one;
}

// The paragraphs of a chapter's text as <p> elements, none longer than room:
// a line longer than that (one with no line break in it at all) is parted.
std::vector<std::string> Paragraphs(const ExportedChapter& chapter, std::size_t room) {
  std::vector<std::string> paragraphs;
  const auto add = [&](std::string_view escaped) {
    const std::size_t textRoom = room - ParagraphOpen.size() - ParagraphClose.size();
    while (!escaped.empty()) {
      const std::size_t cut = escaped.size() <= textRoom ? escaped.size() : CutBefore(escaped, textRoom);
      std::string paragraph(ParagraphOpen);
      paragraph.append(escaped.substr(0, cut)).append(ParagraphClose);
      paragraphs.push_back(std::move(paragraph));
      escaped.remove_prefix(cut);
    }
  };
  if (!chapter.text) {
    add(XmlEscaped(MissingChapterNote));
    return paragraphs;
  }
  for (const std::string& line : ReadableLines(*chapter.text))
    if (!IsBlank(line)) add(XmlEscaped(line));
  return paragraphs;
}

// The chapter's XHTML documents: the heading and as many paragraphs as the
// limit lets into the first, the rest into parts of their own.
std::vector<std::string> ChapterDocuments(const ExportedChapter& chapter, const std::string& heading) {
  const std::string head = DocumentHead(heading);
  std::string headingLine = "<h1>" + heading + "</h1>\n";
  const std::size_t frame = head.size() + headingLine.size() + DocumentTail.size();
  const std::size_t room = frame + LeastParagraphRoom < ChapterFileLimit ? ChapterFileLimit - frame : LeastParagraphRoom;

  std::vector<std::string> documents;
  std::string document = head + headingLine;
  std::size_t filled = 0;
  for (const std::string& paragraph : Paragraphs(chapter, room)) {
    if (filled + paragraph.size() > room) {
      documents.push_back(document.append(DocumentTail));
      document = head;
      filled = 0;
    }
    document += paragraph;
    filled += paragraph.size();
  }
  documents.push_back(document.append(DocumentTail));
  return documents;
}

std::string TimeStamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string BookTitle(const ExportedBook& book) {
  const std::string title = ReadableText(book.title);
  return XmlEscaped(IsBlank(title) ? "无题" : title);
}

std::string ContainerDocument() {
  std::string xml(XmlDeclaration);
  xml += "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
         "<rootfiles>\n"
         "<rootfile full-path=\"OEBPS/package.opf\" media-type=\"application/oebps-package+xml\"/>\n"
         "</rootfiles>\n"
         "</container>\n";
  return xml;
}

std::string PackageDocument(const ExportedBook& book, const std::string& identifier,
                            const std::vector<ChapterFiles>& chapters) {
  std::string xml(XmlDeclaration);
  xml.append("<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"")
      .append(BookAddressId)
      .append("\" xml:lang=\"zh\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n");
  xml.append("<dc:identifier id=\"").append(BookAddressId).append("\">").append(identifier).append("</dc:identifier>\n");
  xml.append("<dc:title>").append(BookTitle(book)).append("</dc:title>\n");
  if (const std::string author = ReadableText(book.author); !IsBlank(author))
    xml.append("<dc:creator>").append(XmlEscaped(author)).append("</dc:creator>\n");
  xml.append("<dc:language>zh</dc:language>\n");
  xml.append("<meta property=\"dcterms:modified\">").append(TimeStamp(book.modified)).append("</meta>\n");
  xml.append("</metadata>\n<manifest>\n");
  xml.append("<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n");
  xml.append("<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n");
  for (const ChapterFiles& chapter : chapters)
    for (const std::string& id : chapter.ids)
      xml.append("<item id=\"")
          .append(id)
          .append("\" href=\"")
          .append(ChapterFileName(id))
          .append("\" media-type=\"application/xhtml+xml\"/>\n");
  xml.append("</manifest>\n<spine toc=\"ncx\">\n");
  for (const ChapterFiles& chapter : chapters)
    for (const std::string& id : chapter.ids) xml.append("<itemref idref=\"").append(id).append("\"/>\n");
  xml.append("</spine>\n</package>\n");
  return xml;
}

std::string NavigationDocument(const std::vector<ChapterFiles>& chapters) {
  std::string xml(XmlDeclaration);
  xml += "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"zh\" xml:lang=\"zh\">\n"
         "<head>\n<title>目录</title>\n</head>\n<body>\n"
         "<nav epub:type=\"toc\" id=\"toc\">\n<h1>目录</h1>\n<ol>\n";
  for (const ChapterFiles& chapter : chapters)
    xml.append("<li><a href=\"")
        .append(ChapterFileName(chapter.ids.front()))
        .append("\">")
        .append(chapter.heading)
        .append("</a></li>\n");
  xml += "</ol>\n</nav>\n</body>\n</html>\n";
  return xml;
}

std::string NcxDocument(const ExportedBook& book, const std::string& identifier,
                        const std::vector<ChapterFiles>& chapters) {
  std::string xml(XmlDeclaration);
  xml.append("<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"zh\">\n<head>\n");
  xml.append("<meta name=\"dtb:uid\" content=\"").append(identifier).append("\"/>\n");
  xml += "<meta name=\"dtb:depth\" content=\"1\"/>\n"
         "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
         "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n";
  xml.append("<docTitle><text>").append(BookTitle(book)).append("</text></docTitle>\n<navMap>\n");
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    const std::string order = std::to_string(i + 1);
    xml.append("<navPoint id=\"n")
        .append(order)
        .append("\" playOrder=\"")
        .append(order)
        .append("\"><navLabel><text>")
        .append(chapters[i].heading)
        .append("</text></navLabel><content src=\"")
        .append(ChapterFileName(chapters[i].ids.front()))
        .append("\"/></navPoint>\n");
  }
  xml += "</navMap>\n</ncx>\n";
  return xml;
}

}  // namespace

std::vector<EpubEntry> EpubEntries(const ExportedBook& book) {
  const std::string identifier = XmlEscaped(ReadableText(book.address));
  const int digits = std::max(4, static_cast<int>(std::to_string(book.chapters.size()).size()));

  std::vector<EpubEntry> entries;
  entries.push_back({"mimetype", "application/epub+zip"});
  entries.push_back({"META-INF/container.xml", ContainerDocument()});
  // The package and navigation documents list the chapters' files, so they
  // are written last and put in their places then.
  const std::size_t listsAt = entries.size();
  entries.resize(listsAt + 3);

  std::vector<ChapterFiles> chapters;
  chapters.reserve(book.chapters.size());
  for (std::size_t i = 0; i < book.chapters.size(); ++i) {
    ChapterFiles files{XmlEscaped(ChapterHeading(book.chapters[i], i + 1)), {}};
    std::vector<std::string> documents = ChapterDocuments(book.chapters[i], files.heading);
    for (std::size_t part = 1; part <= documents.size(); ++part) {
      files.ids.push_back(ChapterId(i + 1, digits, part));
      entries.push_back({"OEBPS/" + ChapterFileName(files.ids.back()), std::move(documents[part - 1])});
    }
    chapters.push_back(std::move(files));
  }
  entries[listsAt] = {"OEBPS/package.opf", PackageDocument(book, identifier, chapters)};
  entries[listsAt + 1] = {"OEBPS/nav.xhtml", NavigationDocument(chapters)};
  entries[listsAt + 2] = {"OEBPS/toc.ncx", NcxDocument(book, identifier, chapters)};
  return entries;
}

}  // namespace quillmere
