#ifndef CELBIND_COMMON_FILE_IDENTITY_H_
#define CELBIND_COMMON_FILE_IDENTITY_H_

#include <sys/stat.h>

#include <cstdint>

namespace celbind {

// Which file an open descriptor refers to, whatever name reached it (hard
// and symbolic links included): its device and inode.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool known = false;

  static FileIdentity of(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), true};
  }
  bool sameFileAs(const FileIdentity& other) const {
    return known && other.known && device == other.device && inode == other.inode;
  }
};

}  // namespace celbind

#endif  // CELBIND_COMMON_FILE_IDENTITY_H_
