/*
 * Parses the file before judging its first bytes, so a foreign file is refused with `archive`
 * already filled, while one that cannot be opened leaves it untouched.
 */
#include "archive/archive_loading.h"

#include "archive/archive_kind.h"

namespace celbind {

bool loadArchive(const std::string& path, ArchiveContents& archive, std::ostream& err, ChainWalk walk) {
  std::string error;
  if (!readArchiveFile(path, &archive, &error, walk)) {
    err << "celbind-inspect: " << error << "\n";
    return false;
  }
  if (!looksLikeArchive(*archive.source)) {
    err << "celbind-inspect: not an archive: " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace celbind
