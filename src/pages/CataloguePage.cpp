#include "pages/CataloguePage.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>

#include "pages/SiteMarkers.h"
#include "text/ByteSearch.h"

// A list page is read by taking the first row cell of the text, reading its
// fields at fixed offsets, and then cutting that table row out of the working
// text so that the next search from the start finds the next book. Done on a
// copy of the page that is shifted at every cut, that costs a scan and a move
// of the whole rest of the page per book, which is quadratic in the rows.
//
// WorkingText gives the same bytes without moving them: what lies before the
// last cut is kept in a small owned head, what lies after it is a view of the
// page. Every marker here begins with "<", ">" or a quote, which never is the
// trail byte of a GBK character, so plain searches give the stepping search's
// answer. tests/core/CataloguePageTest.cpp checks the result against the cut
// performed literally.

namespace quillmere {
namespace {

using markers::CentredCell;
using markers::EvenCell;
using markers::HeaderCell;
using markers::RowCell;
using markers::RowEnd;
using markers::RowStart;

class WorkingText {
 public:
  explicit WorkingText(std::string_view page) : tail_(page) {}

  long Size() const { return HeadSize() + static_cast<long>(tail_.size()); }
  long HeadSize() const { return static_cast<long>(head_.size()); }

  // First occurrence at or after start that ends at or before limit; -1 when
  // there is none.
  long Find(std::string_view marker, long start, long limit) const {
    const long length = static_cast<long>(marker.size());
    if (start < 0 || start >= Size()) return -1;
    long found = -1;
    if (start < HeadSize()) {
      const auto at = std::string_view(head_).find(marker, static_cast<std::size_t>(start));
      if (at != std::string_view::npos) found = static_cast<long>(at);
      for (long m = std::max(start, HeadSize() - length + 1); found < 0 && m < HeadSize(); ++m) {
        if (MatchesAt(marker, m)) found = m;
      }
    }
    if (found < 0) {
      const long from = std::max(start, HeadSize()) - HeadSize();
      const auto at = tail_.find(marker, static_cast<std::size_t>(from));
      if (at != std::string_view::npos) found = static_cast<long>(at) + HeadSize();
    }
    return found >= 0 && found + length <= limit ? found : -1;
  }

  // The bytes after `after` up to the first stop byte, or up to limit.
  std::string TakeUntil(char stop, long after, long limit) const {
    const long from = after + 1;
    if (after < 0 || from >= limit) return {};
    long to = Find(std::string_view(&stop, 1), from, limit);
    if (to < 0) to = limit;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(to - from));
    for (long i = from; i < to; ++i) bytes += At(i);
    return bytes;
  }

  // Removes [from, to). A cut always reaches past the head (a row's "</tr>"
  // cannot stand in the bytes before its "<tr>"), so the head only loses its
  // end or gains the bytes between the last cut and this one.
  void Delete(long from, long to) {
    const long headSize = HeadSize();
    if (from < headSize) {
      head_.resize(static_cast<std::size_t>(from));
    } else {
      head_.append(tail_.substr(0, static_cast<std::size_t>(from - headSize)));
    }
    tail_.remove_prefix(static_cast<std::size_t>(to - headSize));
  }

 private:
  char At(long i) const {
    return i < HeadSize() ? head_[static_cast<std::size_t>(i)] : tail_[static_cast<std::size_t>(i - HeadSize())];
  }

  bool MatchesAt(std::string_view marker, long m) const {
    if (m + static_cast<long>(marker.size()) > Size()) return false;
    for (std::size_t k = 0; k < marker.size(); ++k) {
      if (At(m + static_cast<long>(k)) != marker[k]) return false;
    }
    return true;
  }

  std::string head_;
  std::string_view tail_;
};

// Leading blanks, an optional sign, then digits up to the first non-digit;
// 0 when no digit follows. Out-of-range values stop at the int limits.
int ReadLastPageNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Reads the row whose first cell starts at p. Every search stays before
// rowEnd: a cell that the row lacks leaves its field empty instead of
// borrowing one from a later row.
CatalogueRow ReadRow(const WorkingText& text, long p, long rowEnd) {
  CatalogueRow row;
  const long q = text.Find("\"", p + 20, rowEnd);
  row.bookAddress = text.TakeUntil('"', q, rowEnd);
  row.title = text.TakeUntil('<', text.Find(">", p + 22, rowEnd), rowEnd);
  const long e = text.Find(EvenCell, p + 16, rowEnd);
  if (e >= 0) row.latestChapter = text.TakeUntil('<', text.Find(">", e + 17, rowEnd), rowEnd);
  const long o = text.Find(RowCell, p + 16, rowEnd);
  if (o >= 0) row.author = text.TakeUntil('<', text.Find(">", o + 15, rowEnd), rowEnd);
  const long c = text.Find(CentredCell, p + 16, rowEnd);
  if (c >= 0) row.updateTime = text.TakeUntil('<', text.Find(">", c + 29, rowEnd), rowEnd);
  return row;
}

// Every book row of the page, in page order.
std::vector<CatalogueRow> ReadRows(std::string_view pageText) {
  std::vector<CatalogueRow> rows;
  WorkingText text(pageText);
  const long header = Find(pageText, HeaderCell, 0);
  for (;;) {
    // After a cut the head holds no whole row cell and no whole "<tr>" past
    // the header (the cut row was the first of each), so only a marker that
    // spans the join needs looking for there.
    const long p = text.Find(RowCell, std::max(0L, text.HeadSize() - static_cast<long>(RowCell.size()) + 1), text.Size());
    if (p < 0) break;
    const long s = header < 0 ? -1 : text.Find(RowStart, std::max(header, text.HeadSize() - 3), text.Size());
    const long r = s < 0 ? -1 : text.Find(RowEnd, s, text.Size());
    // A row cell outside the row that would be cut would be read again on
    // every pass: the row cannot be cut, and the parse ends after it.
    const bool cuttable = r >= 0 && s <= p && p < r;
    const long rowEnd = cuttable ? r + static_cast<long>(RowEnd.size()) : text.Size();
    rows.push_back(ReadRow(text, p, rowEnd));
    if (!cuttable) break;
    text.Delete(s, rowEnd);
  }
  return rows;
}

// The number the pager's last-page link shows; nullopt for a page without
// that link.
std::optional<int> PagerLastPage(std::string_view pageText) {
  const long marker = Find(pageText, markers::LastPage, 0);
  if (marker < 0) return std::nullopt;
  return ReadLastPageNumber(TakeUntil(pageText, '<', Find(pageText, ">", marker)));
}

}  // namespace

CatalogueListing ParseCataloguePage(std::string_view pageText) {
  const std::optional<int> lastPage = PagerLastPage(pageText);
  if (!lastPage) return {};
  return {*lastPage, ReadRows(pageText)};
}

CatalogueListing ParseSearchResultsPage(std::string_view pageText) {
  return {PagerLastPage(pageText).value_or(0), ReadRows(pageText)};
}

}  // namespace quillmere
