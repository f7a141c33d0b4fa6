#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "linking/folder_events.h"

namespace celbind {

namespace {

// Everything that can make a name fail to open: it goes (deleted, moved
// away), something else takes its place, its permissions change, or a
// watched folder itself goes. IN_DONT_FOLLOW with IN_ONLYDIR: a folder
// reached through a symbolic link is not watched (its target could change
// unseen).
constexpr uint32_t kMask = IN_ATTRIB | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
                           IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW;
// A folder deleted or moved away (a folder made again under its name is
// another folder, unwatched), a watch dropped, or the queue overflowed.
constexpr uint32_t kWatchLost = IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_UNMOUNT;

}  // namespace

struct FolderEvents::State {
  int fd = -1;
  char buffer[8192];
  size_t filled = 0;
  size_t at = 0;
  static_assert(sizeof buffer >= sizeof(struct inotify_event) + NAME_MAX + 1, "room for one event");
};

FolderEvents::FolderEvents() = default;

FolderEvents::~FolderEvents() { stop(); }

bool FolderEvents::start() {
  if (state_) return true;
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return false;
  state_.reset(new State);
  state_->fd = fd;
  return true;
}

void FolderEvents::stop() {
  if (state_) ::close(state_->fd);
  state_.reset();
}

int FolderEvents::watch(const std::string& folder) { return watchFor(folder, false); }

int FolderEvents::watchContents(const std::string& folder) { return watchFor(folder, true); }

int FolderEvents::watchFor(const std::string& folder, bool contents) {
  // A file written in place is closed after its last write; one written
  // beside and renamed comes as IN_MOVED_TO.
  const uint32_t mask = contents ? kMask | IN_CLOSE_WRITE | IN_MODIFY : kMask;
  return ::inotify_add_watch(state_->fd, folder.c_str(), mask);
}

bool FolderEvents::wait(int milliseconds) {
  if (!state_) return false;
  if (state_->at < state_->filled) return true;
  struct pollfd one = {state_->fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&one, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

bool FolderEvents::next(FolderEvent& event) {
  if (!state_) return false;
  State& s = *state_;
  if (s.at >= s.filled) {
    ssize_t got;
    do {
      got = ::read(s.fd, s.buffer, sizeof s.buffer);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;  // EAGAIN: nothing more
    s.filled = static_cast<size_t>(got);
    s.at = 0;
  }
  struct inotify_event raw;
  std::memcpy(&raw, s.buffer + s.at, sizeof raw);
  const char* name = s.buffer + s.at + sizeof raw;
  s.at += sizeof raw + raw.len;
  event.watch = raw.wd;
  event.name = name;
  event.length = raw.len > 0 ? ::strnlen(name, raw.len) : 0;
  if (raw.mask & kWatchLost) {
    event.kind = FolderEvent::WatchesLost;
  } else if (raw.len == 0) {
    event.kind = FolderEvent::FolderItself;
  } else {
    event.kind = FolderEvent::Entry;
  }
  return true;
}

}  // namespace celbind
