// No folder notices on Windows: every stored file is opened each time the
// exact "Where" check needs it. Change notices there (ReadDirectoryChangesW)
// come per folder handle with their own buffering and overflow rules, and
// the check's cost without them is small next to reading the graphic files.
#include "reduce/folder_events.h"

namespace celbind {

FolderEvents::~FolderEvents() = default;

bool FolderEvents::start() { return false; }

void FolderEvents::stop() {}

int FolderEvents::watch(const std::string&) { return -1; }

bool FolderEvents::next(FolderEvent&) { return false; }

}  // namespace celbind
