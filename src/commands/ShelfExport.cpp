#include "commands/ShelfExport.h"

#include "commands/ShelfCommands.h"
#include "export/BookFromLibrary.h"
#include "text/Blanks.h"
#include "text/GbkText.h"
#include "text/HtmlEntities.h"

namespace quillmere {
namespace {

constexpr const char* Suggestion = "（用“下载全书”把全书下载到书库后再导出，就没有缺失的章节。）";

// Titles listed in the box at most: the rest are counted.
constexpr std::size_t SuspectTitlesListed = 20;

// What the finished box says of the chapters written with a suspect text;
// empty for none.
std::string SuspectNote(const ExportedBook& book) {
  const std::vector<std::string> titles = SuspectChapterTitles(book);
  if (titles.empty()) return {};
  std::string note = "其中 " + std::to_string(titles.size()) +
                     " 章可疑（看来是网站的拦截页或不完整的正文，用“下载全书”可以重新下载）：";
  for (std::size_t at = 0; at < titles.size() && at < SuspectTitlesListed; ++at) note += "\n" + titles[at];
  if (titles.size() > SuspectTitlesListed)
    note += "\n……另有 " + std::to_string(titles.size() - SuspectTitlesListed) + " 章";
  return note;
}

std::string Quoted(const ShelfBook& book) { return "《" + DecodeHtmlEntities(GbkToUtf8(ShelfTitle(book))) + "》"; }

}  // namespace

std::filesystem::path SuggestedExportFile(const ShelfBook& book, ExportFormat format, const std::filesystem::path& folder) {
  std::string name;
  for (const char c : DecodeHtmlEntities(GbkToUtf8(book.title))) {
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) name += '_';
    else name += c;
  }
  name = std::string(Trim(name));
  if (name.empty() || name == "." || name == "..") name = "book";
  return folder / (name + (format == ExportFormat::Epub ? ".epub" : ".txt"));
}

ShelfExport::ShelfExport(ShelfExportView& view, ExportWorker& worker, std::filesystem::path folder)
    : view_(view), worker_(worker), folder_(std::move(folder)) {}

void ShelfExport::Export(const std::optional<ShelfBook>& book, ExportFormat format) {
  if (busy_) {
    view_.Message("正在导出，请稍候。");
    return;
  }
  if (!book) {
    view_.Message("请先在书架上选择一本书。");
    return;
  }
  busy_ = true;
  worker_.ReadBook(book->address, lifetime_.Guard([this, shelved = *book, format](const ExportWorker::Read& read) {
    if (read.book) Offer(shelved, format, read.book);
    else Fail(read.failure.empty() ? "这本书已不在书架上。" : read.failure);
  }));
}

void ShelfExport::Offer(const ShelfBook& shelved, ExportFormat format, std::shared_ptr<const ExportedBook> book) {
  if (book->chapters.empty()) {
    Fail(Quoted(shelved) + "的章节目录还不在书库里：先在阅读窗口里打开它的目录，或者用“下载全书”下载它。");
    return;
  }
  const int missing = MissingChapters(*book);
  const int all = static_cast<int>(book->chapters.size());
  if (missing == all) {
    if (!view_.Confirm(Quoted(shelved) + "还没有下载任何章节，导出的文件里每一章都会缺失。仍然导出吗？\n" + Suggestion)) {
      busy_ = false;
      return;
    }
  } else if (missing > 0 &&
             !view_.Confirm(Quoted(shelved) + "共 " + std::to_string(all) + " 章，还有 " + std::to_string(missing) +
                            " 章没有下载。只导出已下载的 " + std::to_string(all - missing) + " 章吗？\n" + Suggestion)) {
    busy_ = false;
    return;
  }
  const std::optional<std::filesystem::path> file = view_.ChooseExportFile(SuggestedExportFile(shelved, format, folder_), format);
  if (!file) {
    busy_ = false;
    return;
  }
  const std::string suspect = SuspectNote(*book);
  worker_.WriteBook(std::move(book), format, *file,
                    lifetime_.Guard([this, file = *file, suspect](const std::string& failure) {
                      if (!failure.empty()) {
                        Fail(failure);
                        return;
                      }
                      busy_ = false;
                      if (suspect.empty()) view_.Message("已导出到 " + file.string());
                      else view_.Message("已导出到 " + file.string() + "\n" + suspect, BoxIcon::Exclamation);
                    }));
}

void ShelfExport::Fail(const std::string& why) {
  busy_ = false;
  view_.Message(why, BoxIcon::Exclamation);
}

}  // namespace quillmere
