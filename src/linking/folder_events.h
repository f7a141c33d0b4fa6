#ifndef CELBIND_LINKING_FOLDER_EVENTS_H_
#define CELBIND_LINKING_FOLDER_EVENTS_H_

#include <cstddef>
#include <memory>
#include <string>

namespace celbind {

// One change the system reported in a watched folder.
struct FolderEvent {
  enum Kind {
    Entry,         // an entry of the folder came, went or changed: `name`
    FolderItself,  // the watched folder itself changed (its permissions, say)
    WatchesLost,   // events were lost, or a watch no longer stands for its
                   // folder (deleted, moved away, unmounted, dropped)
  };
  Kind kind = Entry;
  int watch = -1;
  const char* name = nullptr;  // not NUL-terminated: `length` bytes
  size_t length = 0;
};

// The system's notices of changes to the entries of watched folders, read
// without blocking. One implementation per system (folder_events_posix.cc:
// inotify; folder_events_windows.cc: ReadDirectoryChangesW, which tells
// every change as FolderItself since names there match in more than one
// spelling); where there is none, start() is false and every stored file is
// opened each time it is needed.
class FolderEvents {
 public:
  FolderEvents();
  ~FolderEvents();
  FolderEvents(const FolderEvents&) = delete;
  FolderEvents& operator=(const FolderEvents&) = delete;

  bool start();
  bool started() const { return state_ != nullptr; }
  void stop();
  // Watches a folder itself (not one reached through a symbolic link) for
  // entries that come, go, are replaced or change permissions. A watch
  // number, or -1 when it cannot be watched.
  int watch(const std::string& folder);
  // The same, also for entries whose bytes are written (a program that
  // follows what is saved in a folder: the studio).
  int watchContents(const std::string& folder);
  // Waits until an event is queued or `milliseconds` pass; true when one is.
  bool wait(int milliseconds);
  // The next queued event; false when none is waiting.
  bool next(FolderEvent& event);

 private:
  int watchFor(const std::string& folder, bool contents);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace celbind

#endif  // CELBIND_LINKING_FOLDER_EVENTS_H_
