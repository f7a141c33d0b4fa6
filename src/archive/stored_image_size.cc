#include "archive/stored_image_size.h"

#include "common/coding.h"

namespace celbind {

namespace {

constexpr uint8_t kPcxManufacturer = 10;
constexpr uint8_t kPcxRleEncoding = 1;
constexpr int64_t kPcxHeaderLength = 128;

}  // namespace

StoredImageSize storedImageSize(const ArchiveContents& archive, const SpriteEntry& sprite) {
  StoredImageSize size;
  if (sprite.storedLength < kPcxHeaderLength) return size;
  uint8_t data[12];
  archive.readStored(sprite, 0, data, sizeof data);
  if (data[0] != kPcxManufacturer || data[2] != kPcxRleEncoding) return size;
  const int32_t xMin = decodeFixed16(data + 4), yMin = decodeFixed16(data + 6);
  const int32_t xMax = decodeFixed16(data + 8), yMax = decodeFixed16(data + 10);
  size.known = true;
  size.width = xMax - xMin + 1;
  size.height = yMax - yMin + 1;
  return size;
}

}  // namespace celbind
