#pragma once
// One host's pace as every program of the user keeps it: a file per host in
// a private folder, so that programs running at once keep to one budget
// together, as the threads of one program do.
//
// The file holds until when the host is slowed down, its slow-down answers
// in a row, and for each turn when it was last given back. A turn under way
// is a lock on that turn's record: an open file description lock, which
// conflicts between the threads of one program as between programs, and
// which the kernel lifts when the program ends, however it ends, so a
// crashed program never keeps a turn. Times are the steady clock's
// (CLOCK_MONOTONIC), which every process of the machine shares.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace quillmere {

class HostPaceFile {
 public:
  using Clock = std::chrono::steady_clock;

  struct SlowDown {
    Clock::time_point until{};
    int inRow = 0;  // 429 or 503 answers in a row
  };

  // Opens (or makes, mode 0600) the file of host in folder. A file that
  // cannot be opened leaves the object unusable: the program then keeps to
  // its own budget alone rather than fetch nothing. turnSet: which of the
  // file's sets of turns this object takes (each kind of fetch that keeps a
  // pace of its own has one); the slow-down is one for every set.
  HostPaceFile(const std::filesystem::path& folder, const std::string& host, int turnSet = 0);
  // Closing lifts the lock of a turn still held.
  ~HostPaceFile();
  HostPaceFile(const HostPaceFile&) = delete;
  HostPaceFile& operator=(const HostPaceFile&) = delete;

  bool Usable() const { return fd_ >= 0; }

  // Takes the first of `turns` turns that no program has under way and
  // that has been free for `pause`, unless the host is slowed down: true,
  // and the turn is held until GiveBack or the object goes. Otherwise
  // false, with ready moved to when a pause or the slow-down ends, if
  // sooner (not moved when every turn is under way: then only their ends
  // tell).
  bool TryTake(int turns, Clock::duration pause, Clock::time_point& ready);
  // The turn held is free from now on.
  void GiveBack();

  SlowDown ReadSlowDown() const;
  // Reads, changes and writes the slow-down, no other program in between.
  void ChangeSlowDown(const std::function<void(SlowDown&)>& change);

 private:
  bool Lock(short type, off_t start, off_t length, bool wait) const;
  SlowDown ReadSlowDownRecord() const;  // with the record locked
  Clock::time_point ReadTime(off_t at) const;
  void WriteTime(off_t at, Clock::time_point when) const;

  off_t TurnAt(int turn) const;

  int fd_ = -1;
  int turnSet_ = 0;
  int held_ = -1;  // the turn held, -1 for none
};

}  // namespace quillmere
