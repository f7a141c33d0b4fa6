#ifndef CELBIND_LINKING_FILE_DIGEST_H_
#define CELBIND_LINKING_FILE_DIGEST_H_

#include <cstddef>
#include <cstdint>

namespace celbind {

// A 128-bit fingerprint of a file's bytes (XXH3, 128 bits). Equal digests
// only nominate a stored file for a byte-for-byte comparison; they never decide alone.
struct FileDigest {
  uint64_t low = 0;
  uint64_t high = 0;
  bool operator==(const FileDigest& other) const {
    return low == other.low && high == other.high;
  }
};

FileDigest digestBytes(const uint8_t* data, size_t length);

}  // namespace celbind

#endif  // CELBIND_LINKING_FILE_DIGEST_H_
