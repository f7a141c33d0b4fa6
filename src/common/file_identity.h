#ifndef CELBIND_COMMON_FILE_IDENTITY_H_
#define CELBIND_COMMON_FILE_IDENTITY_H_

#include <cstdint>
#include <string>

#include "common/platform_files.h"

namespace celbind {

// Which file an open descriptor refers to, whatever name reached it (hard
// and symbolic links included): its device and inode (on Windows, the
// volume and the file index).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool known = false;

  static FileIdentity of(const FileInfo& info) { return {info.device, info.index, true}; }
  bool sameFileAs(const FileIdentity& other) const {
    return known && other.known && device == other.device && inode == other.inode;
  }
};

// The file a name leads to, links followed; not known when there is none.
FileIdentity identityOfName(const std::string& name);

}  // namespace celbind

#endif  // CELBIND_COMMON_FILE_IDENTITY_H_
