#include "linking/stored_file_watch.h"

#include <algorithm>

#include "common/platform_files.h"

namespace celbind {

namespace {

constexpr size_t kFilterBits = size_t{1} << 21;
constexpr size_t kRecentLimit = 4096;

}  // namespace

bool StoredFileWatch::start() {
  if (events_.started()) return true;
  if (failed_) return false;
  if (!events_.start()) {
    failed_ = true;
    return false;
  }
  filter_.assign(kFilterBits / 64, 0);
  return true;
}

int StoredFileWatch::watchFolder(const std::string& folder, bool& created) {
  auto found = folders_.find(folder);
  if (found != folders_.end()) return found->second;
  int wd = events_.watch(folder);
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
  const size_t root = pathRootLength(name);
  if (root == 0 && std::none_of(name.begin(), name.end(), isFolderSeparator)) {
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
  // Each folder on the path is watched under its name as the answer spells
  // it (its root, then each step with the separators given), so a name
  // with backslashes or a drive is watched like any other.
  std::string folder = root == 0 ? "." : name.substr(0, root);
  bool created = false;
  bool recent = newestRow && recentOverflow_;
  std::vector<uint64_t> steps;
  for (size_t at = root; at <= name.size();) {
    size_t end = at;
    while (end < name.size() && !isFolderSeparator(name[end])) ++end;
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
    folder.assign(name, 0, end);
    at = end + 1;
  }
  for (uint64_t hash : steps) remember(hash);
  // Watched since before the file was opened, and nothing seen on its
  // name since: it is there. Otherwise its next check opens it.
  return created || recent ? 0 : epoch_;
}

void StoredFileWatch::restart() {
  events_.stop();
  folders_.clear();
  currentFolder_ = kUnknownFolder;
  std::fill(filter_.begin(), filter_.end(), 0);
  recent_.clear();
  // The newest row's file was opened before the new watches exist.
  recentOverflow_ = true;
  ++epoch_;
}

void StoredFileWatch::drain() {
  FolderEvent event;
  while (events_.next(event)) {
    if (event.kind == FolderEvent::WatchesLost) {
      // Events were lost (a removal among them, perhaps), or a watch no
      // longer stands for its folder's name: no watch is trusted any more,
      // and each row counts again only once opened under new watches.
      restart();
      return;
    }
    if (event.kind == FolderEvent::FolderItself) {
      // A watched folder itself changed (its permissions, say).
      ++epoch_;
      recentOverflow_ = true;
      continue;
    }
    uint64_t hash = stepHash(event.watch, event.name, event.length);
    if (mayConcern(hash)) {
      ++epoch_;  // every row is opened again before it counts as verified
    } else if (recent_.size() < kRecentLimit) {
      recent_.push_back(hash);
    } else {
      recentOverflow_ = true;
    }
  }
}

}  // namespace celbind
