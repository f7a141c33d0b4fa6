#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "reduce/folder_events.h"

namespace celbind {

namespace {

// Everything that can make a name fail to open: it goes (deleted, moved
// away), something else takes its place, its permissions change, or a
// watched folder itself goes. IN_DONT_FOLLOW with IN_ONLYDIR: a folder
// reached through a symbolic link is not watched (its target could change
// unseen).
constexpr uint32_t kMask = IN_ATTRIB | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
                           IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW;

}  // namespace

FolderEvents::~FolderEvents() { stop(); }

bool FolderEvents::start() {
  if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return fd_ >= 0;
}

void FolderEvents::stop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  filled_ = at_ = 0;
}

int FolderEvents::watch(const std::string& folder) {
  return ::inotify_add_watch(fd_, folder.c_str(), kMask);
}

bool FolderEvents::next(FolderEvent& event) {
  static_assert(sizeof buffer_ >= sizeof(struct inotify_event) + NAME_MAX + 1, "room for one event");
  if (fd_ < 0) return false;
  if (at_ >= filled_) {
    ssize_t got;
    do {
      got = ::read(fd_, buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;  // EAGAIN: nothing more
    filled_ = static_cast<size_t>(got);
    at_ = 0;
  }
  struct inotify_event raw;
  std::memcpy(&raw, buffer_ + at_, sizeof raw);
  const char* name = buffer_ + at_ + sizeof raw;
  at_ += sizeof raw + raw.len;
  event.watch = raw.wd;
  event.name = name;
  event.length = raw.len > 0 ? ::strnlen(name, raw.len) : 0;
  if (raw.mask & IN_Q_OVERFLOW) {
    event.kind = FolderEvent::WatchesLost;
  } else if (raw.len == 0) {
    event.kind = FolderEvent::FolderItself;
  } else {
    event.kind = FolderEvent::Entry;
  }
  return true;
}

}  // namespace celbind
