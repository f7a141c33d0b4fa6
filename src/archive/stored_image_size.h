#ifndef CELBIND_ARCHIVE_STORED_IMAGE_SIZE_H_
#define CELBIND_ARCHIVE_STORED_IMAGE_SIZE_H_

// The size of a sprite's stored image, read from the window fields of the
// PCX header its stored data begin with; the rest of the image is not
// looked at, so data stored without their palette show theirs too.

#include <cstdint>

#include "archive/archive_reader.h"

namespace celbind {

struct StoredImageSize {
  bool known = false;  // false: too short for a header, or not a PCX header
  int32_t width = 0;
  int32_t height = 0;
};

StoredImageSize storedImageSize(const ArchiveContents& archive, const SpriteEntry& sprite);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_STORED_IMAGE_SIZE_H_
