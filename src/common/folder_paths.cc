#include "common/folder_paths.h"

#include <cerrno>

#include "common/error_words.h"
#include "common/platform_files.h"

namespace celbind {

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // A drive alone ("C:") names the current folder of that drive.
  const bool driveAlone = folder.back() == ':' && pathRootLength(folder) == folder.size();
  if (isFolderSeparator(folder.back()) || driveAlone) return folder + name;
  char separator = '/';
  for (char c : folder) {
    if (isFolderSeparator(c)) separator = c;
  }
  return folder + separator + name;
}

std::string makeFolders(const std::string& folder) {
  const auto refused = [&folder](int error) {
    return "cannot create the folder " + folder + ": " + errorWords(error);
  };
  // Each step from the root down: made where missing, passed where it is a
  // folder already (another run may make it at the same time).
  const size_t root = pathRootLength(folder);
  for (size_t end = root; end <= folder.size(); ++end) {
    if (end < folder.size() && !isFolderSeparator(folder[end])) continue;
    if (end == root || isFolderSeparator(folder[end - 1])) continue;
    const std::string step = folder.substr(0, end);
    FileInfo info;
    if (describeName(step, true, info)) {
      if (info.kind != FileKind::Folder) return refused(ENOTDIR);
      continue;
    }
    if (errno != ENOENT) return refused(errno);
    if (!makeFolder(step) && !(errno == EEXIST && describeName(step, true, info) && info.kind == FileKind::Folder)) {
      return refused(errno);
    }
  }
  return "";
}

}  // namespace celbind
