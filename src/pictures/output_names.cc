/*
 * Looks output names up in the file system and stops at the first one that must not be written,
 * leaving the reason in `error`.
 */
#include "pictures/output_names.h"

#include "common/platform_files.h"

namespace celbind {

bool refuseExisting(const std::vector<std::string>& names, bool force, std::string& error) {
  for (const std::string& name : names) {
    FileInfo info;
    // The name itself is examined, not what it links to, so a link is judged as a link.
    if (!describeName(name, /*followLinks=*/false, info)) continue;
    if (!force) {
      error = name + " exists; --force replaces it";
      return true;
    }
    if (info.kind != FileKind::Regular && info.kind != FileKind::Link) {
      error = name + " is not a regular file; it is never replaced";
      return true;
    }
  }
  return false;
}

bool namesTheArchive(const std::string& archive, const std::vector<std::string>& names, std::string& error) {
  FileInfo archiveInfo;
  if (!describeName(archive, /*followLinks=*/true, archiveInfo)) return false;
  for (const std::string& name : names) {
    FileInfo info;
    // Device and index together identify a file, so another spelling or a link to the archive
    // matches too.
    if (describeName(name, /*followLinks=*/true, info) && info.device == archiveInfo.device &&
        info.index == archiveInfo.index) {
      error = name + " is the archive itself";
      return true;
    }
  }
  return false;
}

}  // namespace celbind
