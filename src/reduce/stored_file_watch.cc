#include "reduce/stored_file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace celbind {

namespace {

// Everything that can make a name fail to open: it goes (deleted, moved
// away), something else takes its place, its permissions change, or a
// watched folder itself goes.
constexpr uint32_t kMask = IN_ATTRIB | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
                           IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW;
// A folder deleted or moved away (a folder made again under its name is
// another folder, unwatched), a watch dropped, or the queue overflowed.
constexpr uint32_t kWatchLost = IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_UNMOUNT;
constexpr size_t kFilterBits = size_t{1} << 21;
constexpr size_t kRecentLimit = 4096;

}  // namespace

StoredFileWatch::~StoredFileWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool StoredFileWatch::start() {
  if (fd_ >= 0) return true;
  if (failed_) return false;
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    failed_ = true;
    return false;
  }
  filter_.assign(kFilterBits / 64, 0);
  return true;
}

int StoredFileWatch::watchFolder(const std::string& folder, bool& created) {
  auto found = folders_.find(folder);
  if (found != folders_.end()) return found->second;
  // IN_DONT_FOLLOW with IN_ONLYDIR: a folder reached through a symbolic
  // link is not watched (its target could change unseen).
  int wd = ::inotify_add_watch(fd_, folder.c_str(), kMask);
  folders_.emplace(folder, wd);
  created = true;
  return wd;
}

uint64_t StoredFileWatch::stepHash(int wd, const char* name, size_t length) {
  uint64_t h = 0xcbf29ce484222325ull ^ static_cast<uint64_t>(static_cast<uint32_t>(wd));
  for (size_t i = 0; i < length; ++i) {
    h ^= static_cast<unsigned char>(name[i]);
    h *= 0x100000001b3ull;
  }
  h ^= h >> 31;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

void StoredFileWatch::remember(uint64_t hash) {
  size_t a = static_cast<size_t>(hash) & (kFilterBits - 1);
  size_t b = static_cast<size_t>(hash >> 32) & (kFilterBits - 1);
  filter_[a / 64] |= uint64_t{1} << (a % 64);
  filter_[b / 64] |= uint64_t{1} << (b % 64);
}

bool StoredFileWatch::mayConcern(uint64_t hash) const {
  size_t a = static_cast<size_t>(hash) & (kFilterBits - 1);
  size_t b = static_cast<size_t>(hash >> 32) & (kFilterBits - 1);
  return (filter_[a / 64] >> (a % 64) & 1) && (filter_[b / 64] >> (b % 64) & 1);
}

uint32_t StoredFileWatch::add(const std::string& name, bool nameIsLink) {
  uint32_t mark = nameIsLink ? kNever : watchSteps(name, true);
  // The events read so far all came before the next row's file is opened.
  recent_.clear();
  recentOverflow_ = false;
  return mark;
}

uint32_t StoredFileWatch::opened(const std::string& name, uint32_t mark, bool nameIsLink) {
  if (mark == kNever || nameIsLink) return kNever;
  // The folders may be watched anew since the row was added (after a
  // restart): the open counts only under watches in place before it.
  return watchSteps(name, false);
}

uint32_t StoredFileWatch::watchSteps(const std::string& name, bool newestRow) {
  if (name.empty() || !start()) return kNever;
  if (name.find('/') == std::string::npos) {
    // The common case, a name in the current folder: no strings built.
    if (name == "." || name == "..") return kNever;
    bool created = false;
    if (currentFolder_ == kUnknownFolder) currentFolder_ = watchFolder(".", created);
    if (currentFolder_ < 0) return kNever;
    uint64_t hash = stepHash(currentFolder_, name.data(), name.size());
    bool recent = newestRow && (recentOverflow_ || std::find(recent_.begin(), recent_.end(),
                                                             hash) != recent_.end());
    remember(hash);
    return created || recent ? 0 : epoch_;
  }
  bool absolute = name[0] == '/';
  std::string folder = absolute ? "/" : ".";
  std::string path = absolute ? "/" : "";
  bool created = false;
  bool recent = newestRow && recentOverflow_;
  std::vector<uint64_t> steps;
  for (size_t at = absolute ? 1 : 0; at <= name.size();) {
    size_t end = std::min(name.find('/', at), name.size());
    size_t length = end - at;
    if (length == 0 || (length == 1 && name[at] == '.') ||
        (length == 2 && name[at] == '.' && name[at + 1] == '.')) {
      return kNever;
    }
    int wd = watchFolder(folder, created);
    if (wd < 0) return kNever;
    uint64_t hash = stepHash(wd, name.data() + at, length);
    if (newestRow && std::find(recent_.begin(), recent_.end(), hash) != recent_.end()) {
      recent = true;
    }
    steps.push_back(hash);
    path.append(name, at, length);
    folder = path;
    path += '/';
    at = end + 1;
  }
  for (uint64_t hash : steps) remember(hash);
  // Watched since before the file was opened, and nothing seen on its
  // name since: it is there. Otherwise its next check opens it.
  return created || recent ? 0 : epoch_;
}

void StoredFileWatch::restart() {
  ::close(fd_);
  fd_ = -1;
  folders_.clear();
  currentFolder_ = kUnknownFolder;
  std::fill(filter_.begin(), filter_.end(), 0);
  recent_.clear();
  // The newest row's file was opened before the new watches exist.
  recentOverflow_ = true;
  ++epoch_;
}

void StoredFileWatch::drain() {
  if (fd_ < 0) return;
  alignas(struct inotify_event) char buffer[32 * (sizeof(struct inotify_event) + NAME_MAX + 1)];
  for (;;) {
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // EAGAIN: nothing more
    for (char* p = buffer; p < buffer + got;) {
      auto* event = reinterpret_cast<struct inotify_event*>(p);
      p += sizeof(struct inotify_event) + event->len;
      if (event->mask & kWatchLost) {
        // Events were lost (a removal among them, perhaps), or a watch no
        // longer stands for its folder's name: no watch is trusted any more,
        // and each row counts again only once opened under new watches.
        restart();
        return;
      }
      if (event->len == 0) {
        // A watched folder itself changed (its permissions, say).
        ++epoch_;
        recentOverflow_ = true;
        continue;
      }
      uint64_t hash = stepHash(event->wd, event->name, ::strnlen(event->name, event->len));
      if (mayConcern(hash)) {
        ++epoch_;  // every row is opened again before it counts as verified
      } else if (recent_.size() < kRecentLimit) {
        recent_.push_back(hash);
      } else {
        recentOverflow_ = true;
      }
    }
  }
}

}  // namespace celbind
