#include "commands/ShelfCommands.h"

#include <algorithm>

#include "commands/BookOpening.h"
#include "download/DownloadStatus.h"
#include "jobs/CheckSchedule.h"
#include "text/ByteSearch.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

RowMark NewChapters(std::int64_t count) {
  return {count > 0 ? MarkKind::NewChapters : MarkKind::None, NewChaptersMark(count)};
}

RowMark CheckFailed() { return {MarkKind::CheckFailed, CheckFailedMark}; }

}  // namespace

const std::string& ShelfTitle(const ShelfBook& book) { return book.title.empty() ? book.address : book.title; }

std::string NotDueNote(std::size_t books) {
  if (books == 0) return {};
  return "；" + std::to_string(books) + " 本连续 " + std::to_string(UnchangedChecksBeforeDaily) +
         " 次没有变化，一天只查一次，这次没有检查";
}

std::string NewChaptersMark(std::int64_t count) {
  return count > 0 ? "有 " + std::to_string(count) + " 章更新" : std::string();
}

ShelfCommands::ShelfCommands(ShelfView& view, Library& library, ShelfCheck& check, ShelfDownload& download,
                             ChapterReread& reread, const SiteList* sites)
    : view_(view), library_(library), check_(check), download_(download), reread_(reread), sites_(sites) {
  reread_.Listen(lifetime_.Guard([this](const std::string& book, int changed) {
    if (changed > 0) RecountBook(book);
  }));
}

ShelfCommands::~ShelfCommands() {
  check_.Cancel();
  reread_.Stop();
  reread_.Listen({});
  download_.Abandon();
}

void ShelfCommands::Open() {
  view_.EnableBookCommands(false);
  view_.ShowProgress("正在读取书架…");
  library_.LoadShelf(lifetime_.Guard([this](std::vector<ShelfBook> books) {
    Show(std::move(books));
    StartCheck();
  }));
}

void ShelfCommands::Show(std::vector<ShelfBook> books) {
  const std::optional<ShelfBook> selected = SelectedBook();
  shelf_ = std::move(books);
  ShowFiltered();
  if (shelf_.empty()) view_.ShowProgress("书架是空的：在阅读窗口打开的书会放到书架上");
  const auto found = places_.find(selected ? selected->address : std::string());
  if (found != places_.end() && found->second.row != NotShown) Select(static_cast<int>(found->second.row));
  else Select(rows_.empty() ? -1 : 0);
}

void ShelfCommands::Filter(const std::string& words) {
  const std::optional<ShelfBook> selected = SelectedBook();
  filter_ = Utf8ToGbkExactly(words);
  ShowFiltered();
  const auto found = places_.find(selected ? selected->address : std::string());
  Select(found != places_.end() && found->second.row != NotShown ? static_cast<int>(found->second.row) : -1);
}

void ShelfCommands::Select(int row) {
  view_.SelectRow(row);
  RowSelected(row);
}

void ShelfCommands::RowSelected(int row) {
  selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
  view_.EnableBookCommands(selected_ >= 0);
}

std::optional<ShelfBook> ShelfCommands::SelectedBook() const {
  if (selected_ < 0) return std::nullopt;
  return rows_[static_cast<std::size_t>(selected_)].book;
}

// Find steps through GBK a character at a time, so the words never match
// across two characters' bytes.
bool ShelfCommands::Kept(const ShelfBook& book) const {
  if (!filter_.lacking.empty()) return false;
  return filter_.gbk.empty() || Find(ShelfTitle(book), filter_.gbk, 0) >= 0 || Find(book.author, filter_.gbk, 0) >= 0;
}

// The selection goes with the rows it was on: the caller selects anew.
void ShelfCommands::ShowFiltered() {
  rows_.clear();
  places_.clear();
  selected_ = -1;
  for (std::size_t onShelf = 0; onShelf < shelf_.size(); ++onShelf) {
    const ShelfBook& book = shelf_[onShelf];
    const bool kept = Kept(book);
    places_.emplace(book.address, Place{onShelf, kept ? rows_.size() : NotShown});
    if (kept) rows_.push_back({book, MarkOf(book), DownloadText(book.address, book), SiteName(book)});
  }
  view_.ShowRows(rows_);
}

RowMark ShelfCommands::MarkOf(const ShelfBook& book) const {
  const auto found = marks_.find(book.address);
  return found != marks_.end() ? found->second : NewChapters(book.newChapters);
}

// The schedule holds for 检查更新 as for the check the shelf opens with: a
// book that has not changed for a week of checks is asked once a day
// however often the user asks, as the command line's --refresh does.
// The shelf is read afresh first: what the last check kept of each book
// (its index's validators, its schedule) is in the library, not the rows.
void ShelfCommands::CheckAll() {
  ++round_;
  loadingToCheck_ = true;
  library_.LoadShelf(lifetime_.Guard([this, round = round_](std::vector<ShelfBook> books) {
    if (round != round_) return;  // stopped meanwhile
    loadingToCheck_ = false;
    Show(std::move(books));
    StartCheck();
  }));
}

// A book whose rules file is gone is named by the file it came from.
std::string ShelfCommands::SiteName(const ShelfBook& book) const {
  if (book.site.empty()) return BuiltInSiteName;
  const Site* site = sites_ ? sites_->Find(book.site) : nullptr;
  return site ? site->Name() : book.site + "（没有站点规则文件）";
}

void ShelfCommands::StartCheck() {
  if (shelf_.empty()) return;
  std::vector<ShelfCheck::Book> books = BooksToCheck(shelf_, LibraryNow(), false, sites_);
  total_ = books.size();
  notDue_ = shelf_.size() - books.size();
  done_ = failed_ = withNew_ = recording_ = 0;
  pausedHosts_.clear();
  stopped_ = false;
  ++round_;
  check_.Start(
      std::move(books),
      lifetime_.Guard([this](const std::string& book, std::optional<SiteIndex> index) { Checked(book, std::move(index)); }),
      lifetime_.Guard([this](const std::string& host) { pausedHosts_.push_back(host); }));
  ShowProgress();
}

void ShelfCommands::StopCheck() {
  reread_.Stop();
  if (!Checking()) return;
  check_.Cancel();
  ++round_;
  recording_ = 0;
  loadingToCheck_ = false;
  stopped_ = true;
  ShowProgress();
}

void ShelfCommands::Checked(const std::string& book, std::optional<SiteIndex> index) {
  if (!index) {
    ++done_;
    if (SetMark(book, CheckFailed())) ++failed_;
    ShowProgress();
    return;
  }
  ++recording_;
  // A 304 keeps the latest chapter the shelf shows.
  const std::string latest = index->chapters.empty() ? std::string() : index->chapters.back().title;
  CheckAnswer answer{index->unchanged, index->indexAddress, std::move(index->chapters), index->validators, LibraryNow()};
  library_.RecordCheckAnswer(book, std::move(answer),
                       lifetime_.Guard([this, book, latest, round = round_](std::int64_t count) {
                         if (round != round_) return;
                         --recording_;
                         ++done_;
                         if (count > 0) ++withNew_;
                         // -1: not recorded, or removed from the shelf meanwhile.
                         const bool listed = SetMark(book, count >= 0 ? NewChapters(count) : CheckFailed(),
                                                     count >= 0 ? latest : std::string());
                         if (count < 0 && listed) ++failed_;
                         ShowProgress();
                       }));
}

bool ShelfCommands::SetMark(const std::string& book, RowMark mark, const std::string& latest) {
  const auto found = places_.find(book);
  if (found == places_.end()) return false;
  const Place place = found->second;
  if (!latest.empty()) shelf_[place.onShelf].latestChapter = latest;
  if (place.row != NotShown) {
    ShelfRow& row = rows_[place.row];
    row.book = shelf_[place.onShelf];
    row.mark = mark;
    view_.ShowRow(place.row, row);
  }
  marks_[book] = std::move(mark);
  return true;
}

void ShelfCommands::ShowProgress() {
  const std::string counts = std::to_string(done_) + "/" + std::to_string(total_);
  const std::string paused = PausedHostsNote(pausedHosts_);
  const std::string figures = "；" + CheckFiguresText(check_.Figures());
  if (stopped_) {
    view_.ShowProgress("已停止检查更新（" + counts + "）" + paused + figures);
  } else if (Checking()) {
    view_.ShowProgress(BeingCheckedText() + "（" + counts + "，Esc 停止）" + paused);
  } else {
    std::string text = "检查完毕：" + std::to_string(total_) + " 本书中 " + std::to_string(withNew_) + " 本有更新";
    if (failed_ > 0) text += "，" + std::to_string(failed_) + " 本无法更新";
    view_.ShowProgress(text + paused + figures + NotDueNote(notDue_));
  }
}

// The book whose answer comes next, and how many are still to come after
// it: those waiting their turn and any other being checked.
std::string ShelfCommands::BeingCheckedText() const {
  const std::vector<std::string> underWay = check_.BeingChecked();
  const std::size_t after = check_.Waiting() + (underWay.empty() ? 0 : underWay.size() - 1);
  const auto found = underWay.empty() ? places_.end() : places_.find(underWay.front());
  if (found == places_.end()) return "正在检查更新";
  return "正在检查《" + GbkToUtf8(ShelfTitle(shelf_[found->second.onShelf])) + "》，还有 " + std::to_string(after) + " 本";
}

void ShelfCommands::OpenSelectedBook() {
  const std::optional<ShelfBook> book = SelectedBook();
  if (!book) return;
  const OpeningWindow window{[this](const std::string& text, BoxIcon icon) { view_.Message(text, icon); },
                             [this] { view_.RunReadingWindow(); }};
  if (!OpenInReadingWindow(HandOffRow(*book), LatestChapter::Needed, window)) return;
  // Read just now, it comes first; what the reading window saw of its
  // index is the new mark.
  marks_.erase(book->address);
  library_.LoadShelf(lifetime_.Guard([this](std::vector<ShelfBook> books) { Show(std::move(books)); }));
}

void ShelfCommands::SearchFullText() {
  view_.RunFullTextSearch();
  library_.LoadShelf(lifetime_.Guard([this](std::vector<ShelfBook> books) { Show(std::move(books)); }));
}

// The library counts the book's downloaded chapters when asked: a download
// since the shelf was loaded adds to them.
void ShelfCommands::RemoveSelectedBook() {
  const std::optional<ShelfBook> book = SelectedBook();
  if (!book) return;
  library_.CountDownloaded(book->address, lifetime_.Guard([this, book = *book](std::int64_t downloaded) {
    AskToRemove(book, downloaded);
  }));
}

// Without downloaded chapters counted the book is still only taken off the
// shelf: what a download under way stores meanwhile stays, as nothing
// downloaded goes without the user's word.
void ShelfCommands::AskToRemove(const ShelfBook& book, std::int64_t downloaded) {
  if (!places_.contains(book.address)) return;  // gone meanwhile, after another Delete
  const std::string asked = "确定要把《" + GbkToUtf8(ShelfTitle(book)) + "》从书架上删除吗？阅读记录也会一起删除。";
  bool keep = true;
  if (downloaded <= 0) {
    if (!view_.Confirm(asked)) return;
  } else {
    const std::string count = std::to_string(downloaded);
    switch (view_.AskRemove(asked + "\n这本书已下载了 " + count + " 章。\n“" + KeepDownloadsButton +
                            "”：这 " + count + " 章仍可离线阅读和全文搜索，在阅读窗口再次打开这本书时，它会回到书架上。\n“" +
                            RemoveAllButton + "”：已下载的 " + count + " 章也一起删除。")) {
      case ShelfView::RemoveAnswer::KeepDownloads: break;
      case ShelfView::RemoveAnswer::RemoveAll: keep = false; break;
      case ShelfView::RemoveAnswer::Cancel: return;
    }
  }
  if (keep) library_.TakeOffShelf(book.address);
  else library_.RemoveBook(book.address);
  marks_.erase(book.address);
  downloaded_.erase(book.address);
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), book.address), waiting_.end());
  if (Downloading() && download_.Book() == book.address) download_.Stop();
  // The box's modal loop may have shown the shelf afresh.
  if (const auto found = places_.find(book.address); found != places_.end())
    shelf_.erase(shelf_.begin() + static_cast<std::ptrdiff_t>(found->second.onShelf));
  Show(std::move(shelf_));
}

void ShelfCommands::DownloadSelectedBook() {
  const std::optional<ShelfBook> selected = SelectedBook();
  if (!selected) return;
  const std::string book = selected->address;
  // A download being stopped is started again once it has stopped.
  const bool underWay = Downloading() && download_.Book() == book && !download_.Stopping();
  if (underWay || std::find(waiting_.begin(), waiting_.end(), book) != waiting_.end()) return;
  waiting_.push_back(book);
  if (Downloading()) ShowDownloadRow(book);
  StartNextDownload();
}

void ShelfCommands::StartNextDownload() {
  if (Downloading() || waiting_.empty()) return;
  const std::string book = waiting_.front();
  waiting_.pop_front();
  const auto found = places_.find(book);
  if (found == places_.end()) return StartNextDownload();
  downloadRow_.clear();
  const ShelfBook& shelved = shelf_[found->second.onShelf];
  download_.Start(book, GbkToUtf8(ShelfTitle(shelved)),
                  {lifetime_.Guard([this, book](const std::string& row, const std::string& status) {
                     downloadRow_ = row;
                     ShowDownloadRow(book);
                     view_.ShowDownloadStatus(status);
                   }),
                   lifetime_.Guard([this, book](const ShelfDownload::Ended& end) { DownloadEnded(book, end); })},
                  {}, sites_ ? sites_->Of(shelved.site) : BuiltInPages());
}

// A download that has something to say in a box ends the turns of those
// waiting too: the site may have stopped answering, and the user decides
// what comes next.
void ShelfCommands::DownloadEnded(const std::string& book, const ShelfDownload::Ended& end) {
  if (!end.row.empty()) downloaded_[book] = end.row;
  ShowDownloadRow(book);
  if (!end.row.empty()) RecountBook(book);
  view_.ShowDownloadStatus(end.status);
  if (!end.box.empty()) {
    ForgetWaiting();
    view_.Message(end.box, BoxIcon::Exclamation);
    return;
  }
  StartNextDownload();
}

void ShelfCommands::PauseDownload() {
  ForgetWaiting();
  download_.Stop();
}

void ShelfCommands::ForgetWaiting() {
  std::deque<std::string> forgotten;
  forgotten.swap(waiting_);
  for (const std::string& book : forgotten) ShowDownloadRow(book);
}

bool ShelfCommands::Stop() {
  const bool working = Checking() || Downloading();
  StopCheck();
  PauseDownload();
  return working;
}

void ShelfCommands::ShowDownloadRow(const std::string& book) {
  const auto found = places_.find(book);
  if (found == places_.end() || found->second.row == NotShown) return;
  ShelfRow& row = rows_[found->second.row];
  row.download = DownloadText(book, shelf_[found->second.onShelf]);
  view_.ShowRow(found->second.row, row);
}

// The chapters found suspect or changed follow what is downloaded: "已下载，
// 2 章可疑，3 章已更新".
std::string ShelfCommands::DownloadText(const std::string& book, const ShelfBook& shelved) const {
  if (Downloading() && download_.Book() == book) return downloadRow_;
  if (std::find(waiting_.begin(), waiting_.end(), book) != waiting_.end()) return DownloadWaitingText;
  std::string row;
  if (const auto found = downloaded_.find(book); found != downloaded_.end()) row = found->second;
  else if (shelved.downloadedChapters > 0)
    row = DownloadRowText(false, static_cast<int>(shelved.downloadedChapters), static_cast<int>(shelved.knownChapters));
  return WithChapterNotes(std::move(row), shelved.suspectChapters, shelved.changedChapters);
}

void ShelfCommands::RecountBook(const std::string& book) {
  library_.Read<std::optional<ShelfBook>>(
      [book](LibraryStore* store) { return store ? store->Book(book) : std::nullopt; },
      lifetime_.Guard([this, book](std::optional<ShelfBook> counted) {
        const auto found = places_.find(book);
        if (!counted || found == places_.end()) return;
        ShelfBook& shelved = shelf_[found->second.onShelf];
        shelved.suspectChapters = counted->suspectChapters;
        shelved.changedChapters = counted->changedChapters;
        if (found->second.row != NotShown) rows_[found->second.row].book = shelved;
        ShowDownloadRow(book);
      }));
}

}  // namespace quillmere
