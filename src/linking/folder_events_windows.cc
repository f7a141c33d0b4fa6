// Folder notices on Windows: one ReadDirectoryChangesW request pending per
// watched folder, polled without waiting. Names there match in more than one
// spelling (case, trailing dots and blanks, short 8.3 names), so a notice is
// not matched to a name: any change in a watched folder is told as
// FolderItself, after which every stored file is opened again once. During a
// run nothing usually changes in those folders, so stored files are not
// reopened for every new sprite of their size.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/wide_name_windows.h"
#include "linking/folder_events.h"

namespace celbind {

namespace {

// What makes a name fail to open: entries that come, go or are renamed, and
// changes of attributes or permissions.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY;

// A program that follows what is saved in a folder also hears of writes.
constexpr DWORD kContentChanges = kChanges | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

struct Watch {
  HANDLE folder = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped = {};
  DWORD changes = kChanges;
  std::vector<DWORD> buffer = std::vector<DWORD>(1024);  // DWORD-aligned, as the call needs

  bool request() {
    return ReadDirectoryChangesW(folder, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(DWORD)),
                                 FALSE, changes, nullptr, &overlapped, nullptr) != 0;
  }
  ~Watch() {
    if (folder == INVALID_HANDLE_VALUE) return;
    CancelIo(folder);
    DWORD ignored;
    GetOverlappedResult(folder, &overlapped, &ignored, TRUE);
    CloseHandle(folder);
    if (overlapped.hEvent != nullptr) CloseHandle(overlapped.hEvent);
  }
};

}  // namespace

struct FolderEvents::State {
  std::vector<std::unique_ptr<Watch>> watches;
};

FolderEvents::FolderEvents() = default;

FolderEvents::~FolderEvents() = default;

bool FolderEvents::start() {
  if (!state_) state_.reset(new State);
  return true;
}

void FolderEvents::stop() { state_.reset(); }

int FolderEvents::watch(const std::string& folder) { return watchFor(folder, false); }

int FolderEvents::watchContents(const std::string& folder) { return watchFor(folder, true); }

bool FolderEvents::wait(int milliseconds) {
  if (!state_ || state_->watches.empty()) return false;
  std::vector<HANDLE> events;
  for (const auto& watch : state_->watches) events.push_back(watch->overlapped.hEvent);
  const DWORD count = static_cast<DWORD>(std::min<size_t>(events.size(), MAXIMUM_WAIT_OBJECTS));
  const DWORD got = WaitForMultipleObjects(count, events.data(), FALSE, static_cast<DWORD>(milliseconds));
  return got < WAIT_OBJECT_0 + count;
}

int FolderEvents::watchFor(const std::string& folder, bool contents) {
  std::wstring wide;
  if (!wideName(folder, wide)) return -1;
  // The folder itself, not one a link or junction leads to.
  std::unique_ptr<Watch> watch(new Watch);
  watch->folder = CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (watch->folder == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(watch->folder, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return -1;
  }
  watch->changes = contents ? kContentChanges : kChanges;
  watch->overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (watch->overlapped.hEvent == nullptr || !watch->request()) return -1;
  state_->watches.push_back(std::move(watch));
  return static_cast<int>(state_->watches.size() - 1);
}

bool FolderEvents::next(FolderEvent& event) {
  if (!state_) return false;
  for (size_t i = 0; i < state_->watches.size(); ++i) {
    Watch& watch = *state_->watches[i];
    DWORD bytes = 0;
    if (GetOverlappedResult(watch.folder, &watch.overlapped, &bytes, FALSE)) {
      event = FolderEvent();
      event.watch = static_cast<int>(i);
      // No bytes: more changes came than the buffer holds.
      event.kind = bytes == 0 ? FolderEvent::WatchesLost : FolderEvent::FolderItself;
      ResetEvent(watch.overlapped.hEvent);
      if (!watch.request()) event.kind = FolderEvent::WatchesLost;
      return true;
    }
    if (GetLastError() != ERROR_IO_INCOMPLETE) {
      // The folder went, or the request failed: the watch stands for nothing.
      event = FolderEvent();
      event.watch = static_cast<int>(i);
      event.kind = FolderEvent::WatchesLost;
      return true;
    }
  }
  return false;
}

}  // namespace celbind
