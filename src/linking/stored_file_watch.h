#ifndef CELBIND_LINKING_STORED_FILE_WATCH_H_
#define CELBIND_LINKING_STORED_FILE_WATCH_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "linking/folder_events.h"

namespace celbind {

// Knows, without opening them, which stored files can still be opened.
// The folders on the stored names' paths are watched (FolderEvents). A row is
// verified when its file was open while those folders were already
// watched, and stays verified until an event may concern it: then every
// row must be opened again before it counts as verified. When a watch no
// longer stands for its folder (the folder deleted or moved, perhaps made
// again under the same name; the watch dropped; events lost to an
// overflow), every watch is given up and made anew as rows are opened.
// Rows that cannot be watched (a name that is a symbolic link, "." or ".."
// or an empty step in the path, a folder that cannot be watched, no
// folder events on this system) are never verified: they are opened every
// time, as without the watch. A path's steps are split where the system
// splits them (on Windows at backslashes too, after a drive or a share).
class StoredFileWatch {
 public:
  StoredFileWatch() = default;
  StoredFileWatch(const StoredFileWatch&) = delete;
  StoredFileWatch& operator=(const StoredFileWatch&) = delete;

  // Each row keeps a mark: the epoch in which its file was last known to
  // be there, 0 (not known) or kNever (never watched). The row is verified
  // while its mark equals the current epoch.
  static constexpr uint32_t kNever = UINT32_MAX;

  // Registers a row whose file is open now under `name`; its first mark.
  uint32_t add(const std::string& name, bool nameIsLink);
  // Takes in the events queued since the last call (one system call).
  void drain();
  bool verified(uint32_t mark) const { return mark == epoch_; }
  // The mark of a row whose file was just opened under `name`; watches its
  // folders again where they are no longer watched.
  uint32_t opened(const std::string& name, uint32_t mark, bool nameIsLink);

 private:
  bool start();
  // Watches the folders on `name`'s path and enters its steps in the filter;
  // the mark its file's open earns. For the newest row, the events read
  // since the last add may concern it.
  uint32_t watchSteps(const std::string& name, bool newestRow);
  // Gives up every watch and the events of the old ones.
  void restart();
  int watchFolder(const std::string& folder, bool& created);
  static uint64_t stepHash(int wd, const char* name, size_t length);
  bool mayConcern(uint64_t hash) const;
  // Enters a row's step in the filter.
  void remember(uint64_t hash);

  FolderEvents events_;
  bool failed_ = false;
  uint32_t epoch_ = 1;  // grows whenever an event may concern any row
  std::unordered_map<std::string, int> folders_;  // folder -> watch (-1: none)
  static constexpr int kUnknownFolder = -2;
  int currentFolder_ = kUnknownFolder;  // the watch of "."
  std::vector<uint64_t> filter_;  // Bloom filter of the rows' (folder, entry) steps
  // Events on entries of no row yet, since the last add: the row added next
  // may be one of them (its file was opened before the event was read).
  std::vector<uint64_t> recent_;
  bool recentOverflow_ = false;
};

}  // namespace celbind

#endif  // CELBIND_LINKING_STORED_FILE_WATCH_H_
