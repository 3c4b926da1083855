#include "site/HostPaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace quillmere {
namespace {

// The file's records, each a 64-bit number in the machine's own order (the
// file never leaves the machine): the slow-down's end and its answers in a
// row, then each turn's last give-back. Missing bytes read as zero: long ago.
constexpr off_t SlowDownAt = 0;
constexpr off_t SlowDownBytes = 16;
constexpr off_t TurnBytes = 8;
// More turns than any setting allows are not kept apart; each set of turns
// has this many records, the sets one after the other.
constexpr int MostTurns = 64;

// The steady clock starts again when the machine does, and a folder of
// ~/.cache outlives that: a time further ahead than any slow-down lasts is
// from before, and stands for nothing.
constexpr std::chrono::hours LongestAhead{25};

// Any byte that could make a name point elsewhere is written %XX; the
// suffix keeps "." and ".." from being names of their own.
std::string FileName(const std::string& host) {
  std::string name;
  for (const unsigned char c : host) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '-' ||
        c == ':' || c == '_') {
      name += static_cast<char>(c);
    } else {
      constexpr char Hex[] = "0123456789ABCDEF";
      name += '%';
      name += Hex[c >> 4];
      name += Hex[c & 15];
    }
  }
  return name + ".pace";
}

}  // namespace

HostPaceFile::HostPaceFile(const std::filesystem::path& folder, const std::string& host, int turnSet)
    : fd_(open((folder / FileName(host)).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)),
      turnSet_(std::max(0, turnSet)) {}

off_t HostPaceFile::TurnAt(int turn) const {
  return SlowDownBytes + TurnBytes * (static_cast<off_t>(turnSet_) * MostTurns + turn);
}

HostPaceFile::~HostPaceFile() {
  if (fd_ >= 0) close(fd_);
}

bool HostPaceFile::Lock(short type, off_t start, off_t length, bool wait) const {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  for (;;) {
    if (fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

HostPaceFile::Clock::time_point HostPaceFile::ReadTime(off_t at) const {
  std::int64_t nanoseconds = 0;
  if (pread(fd_, &nanoseconds, sizeof nanoseconds, at) != static_cast<ssize_t>(sizeof nanoseconds)) return {};
  const Clock::time_point when{std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds))};
  return when > Clock::now() + LongestAhead ? Clock::time_point{} : when;
}

void HostPaceFile::WriteTime(off_t at, Clock::time_point when) const {
  const std::int64_t nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  // A record not written leaves the turn looking free sooner: the budget
  // of this program alone still holds.
  [[maybe_unused]] const ssize_t written = pwrite(fd_, &nanoseconds, sizeof nanoseconds, at);
}

HostPaceFile::SlowDown HostPaceFile::ReadSlowDown() const {
  SlowDown slowDown;
  if (!Usable() || !Lock(F_RDLCK, SlowDownAt, SlowDownBytes, true)) return slowDown;
  slowDown = ReadSlowDownRecord();
  Lock(F_UNLCK, SlowDownAt, SlowDownBytes, false);
  return slowDown;
}

HostPaceFile::SlowDown HostPaceFile::ReadSlowDownRecord() const {
  SlowDown slowDown;
  slowDown.until = ReadTime(SlowDownAt);
  std::int64_t inRow = 0;
  if (pread(fd_, &inRow, sizeof inRow, SlowDownAt + 8) == static_cast<ssize_t>(sizeof inRow))
    slowDown.inRow = static_cast<int>(std::clamp<std::int64_t>(inRow, 0, 1000));
  return slowDown;
}

void HostPaceFile::ChangeSlowDown(const std::function<void(SlowDown&)>& change) {
  if (!Usable() || !Lock(F_WRLCK, SlowDownAt, SlowDownBytes, true)) return;
  SlowDown slowDown = ReadSlowDownRecord();
  change(slowDown);
  WriteTime(SlowDownAt, slowDown.until);
  const std::int64_t inRow = slowDown.inRow;
  [[maybe_unused]] const ssize_t written = pwrite(fd_, &inRow, sizeof inRow, SlowDownAt + 8);
  Lock(F_UNLCK, SlowDownAt, SlowDownBytes, false);
}

bool HostPaceFile::TryTake(int turns, Clock::duration pause, Clock::time_point& ready) {
  if (!Usable() || held_ >= 0) return held_ >= 0;
  for (int turn = 0; turn < std::clamp(turns, 1, MostTurns); ++turn) {
    if (!Lock(F_WRLCK, TurnAt(turn), TurnBytes, false)) continue;  // under way in some program
    const Clock::time_point freeSince = ReadTime(TurnAt(turn));
    // Read with the turn locked, so that no program gives it back in
    // between: a time after this moment was given back on the clock of a
    // machine since restarted. The slow-down is read after the lock too, so
    // that one set by the answer that gave the turn back is seen.
    // A turn never given back (a time of 0) is free since long ago, not
    // since the clock's start: the machine's boot.
    const Clock::time_point lockedAt = Clock::now();
    const bool neverTaken = freeSince == Clock::time_point{} || freeSince > lockedAt;
    const Clock::time_point turnReady = std::max(neverTaken ? lockedAt : freeSince + pause, ReadSlowDown().until);
    if (turnReady <= lockedAt) {
      held_ = turn;
      return true;
    }
    ready = std::min(ready, turnReady);
    Lock(F_UNLCK, TurnAt(turn), TurnBytes, false);
  }
  return false;
}

void HostPaceFile::GiveBack() {
  if (held_ < 0) return;
  WriteTime(TurnAt(held_), Clock::now());
  Lock(F_UNLCK, TurnAt(held_), TurnBytes, false);
  held_ = -1;
}

}  // namespace quillmere
