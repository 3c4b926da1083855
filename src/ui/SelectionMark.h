#pragma once
// A report list's selection mark: the row last selected by mouse or
// keyboard. A window follows it with this and hands it on to its commands,
// which keep it: the commands own the state, the list shows it.
#include <functional>

#include "ui/ReportList.h"

namespace quillmere {

class SelectionMarkFollower {
 public:
  // marked hears each row the mark moves to, for as long as this lives.
  SelectionMarkFollower(ReportList& list, std::function<void(int row)> marked);
  // The list may send selection events while it is being destroyed, after
  // its window's members (this one and the commands) are gone: so the
  // follower unbinds when it goes.
  ~SelectionMarkFollower();
  SelectionMarkFollower(const SelectionMarkFollower&) = delete;
  SelectionMarkFollower& operator=(const SelectionMarkFollower&) = delete;

 private:
  void OnMark(wxDataViewEvent& event);

  ReportList& list_;
  std::function<void(int row)> marked_;
};

}  // namespace quillmere
