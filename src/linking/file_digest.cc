#include "linking/file_digest.h"

// Inlined whole, so that no xxHash library need be linked (the Windows
// executables carry only its header).
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace celbind {

FileDigest digestBytes(const uint8_t* data, size_t length) {
  const XXH128_hash_t hash = XXH3_128bits(data, length);
  FileDigest digest;
  digest.low = hash.low64;
  digest.high = hash.high64;
  return digest;
}

}  // namespace celbind
