/*
 * Looks a name up, links followed, and gives an unknown identity on failure.
 */
#include "common/file_identity.h"

namespace celbind {

FileIdentity identityOfName(const std::string& name) {
  FileInfo info;
  if (!describeName(name, /*followLinks=*/true, info)) return FileIdentity();
  return FileIdentity::of(info);
}

}  // namespace celbind
