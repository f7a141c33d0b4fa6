#ifndef CELBIND_ARCHIVE_ARCHIVE_KIND_H_
#define CELBIND_ARCHIVE_ARCHIVE_KIND_H_

// Telling a sprite archive from any other file by its first bytes, before
// its chain is walked: a finished archive begins with the signature, an
// unfinished one with the all-zero 512-byte placeholder that a run writes
// first. Anything else would only be listed as noise.

#include <cstddef>
#include <cstdint>

#include "archive/archive_source.h"

namespace celbind {

// True for a file that begins with the signature, or whose first 512 bytes
// (all of it, when it is shorter: a placeholder cut short, the empty file
// included) are zero.
bool looksLikeArchive(const uint8_t* data, size_t size);
// The same for an archive being read back; only its first 512 bytes are read.
bool looksLikeArchive(const ArchiveSource& source);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_ARCHIVE_KIND_H_
