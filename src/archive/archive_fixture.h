#ifndef CELBIND_ARCHIVE_ARCHIVE_FIXTURE_H_
#define CELBIND_ARCHIVE_ARCHIVE_FIXTURE_H_

// Test support: assembles archive bytes in memory, sprite by sprite, so
// tests can make sound archives and then damage them on purpose. Only the
// tests include it.

#include <cstdint>
#include <set>
#include <vector>

#include "archive/archive_records.h"
#include "common/coding.h"

namespace celbind::fixture {

class ArchiveBuilder {
 public:
  explicit ArchiveBuilder(PaletteType paletteType = PaletteType::Individual) : paletteType_(paletteType) {}

  // Appends a sprite; nextOffset is set from the stored bytes. Returns the
  // offset of its subheader.
  int64_t add(SpriteSubheader subheader, const std::vector<uint8_t>& stored = {}) {
    const int64_t offset = static_cast<int64_t>(kArchiveHeaderSize + body_.size());
    subheader.nextOffset = static_cast<int32_t>(offset + static_cast<int64_t>(kSubheaderSize + stored.size()));
    uint8_t record[kSubheaderSize];
    encodeSubheader(subheader, record);
    body_.insert(body_.end(), record, record + kSubheaderSize);
    body_.insert(body_.end(), stored.begin(), stored.end());
    groups_.insert(subheader.group);
    ++imageCount_;
    return offset;
  }

  // A sprite stored whole.
  int64_t addWhole(int16_t group, int16_t image, const std::vector<uint8_t>& data, uint8_t samePalette = 0) {
    SpriteSubheader sub;
    sub.group = group;
    sub.image = image;
    sub.dataLength = static_cast<int32_t>(data.size());
    sub.samePalette = samePalette;
    return add(sub, data);
  }

  // A sprite stored without the last 768 bytes of `data`.
  int64_t addWithoutPalette(int16_t group, int16_t image, const std::vector<uint8_t>& data) {
    SpriteSubheader sub;
    sub.group = group;
    sub.image = image;
    sub.dataLength = static_cast<int32_t>(data.size());
    sub.samePalette = 1;
    const size_t kept = data.size() > 768 ? data.size() - 768 : 0;
    return add(sub, std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(kept)));
  }

  int64_t addLinked(int16_t group, int16_t image, int16_t target, uint8_t samePalette = 0) {
    SpriteSubheader sub;
    sub.group = group;
    sub.image = image;
    sub.linkIndex = target;
    sub.samePalette = samePalette;
    return add(sub);
  }

  // As a finished run leaves it: the real header over the placeholder.
  std::vector<uint8_t> finished() const {
    ArchiveHeader header;
    header.imageCount = imageCount_;
    header.groupCount = static_cast<int32_t>(groups_.size());
    header.paletteType = paletteType_;
    std::vector<uint8_t> bytes = unfinished();
    encodeArchiveHeader(header, bytes.data());
    return bytes;
  }

  // As a failed run leaves it: the zero placeholder, then the sprites.
  std::vector<uint8_t> unfinished() const {
    std::vector<uint8_t> bytes;  // sized once: GCC 12 for Windows misreads a growing copy
    bytes.reserve(kArchiveHeaderSize + body_.size());
    bytes.resize(kArchiveHeaderSize);
    bytes.insert(bytes.end(), body_.begin(), body_.end());
    return bytes;
  }

 private:
  PaletteType paletteType_;
  std::vector<uint8_t> body_;
  int32_t imageCount_ = 0;
  std::set<int16_t> groups_;
};

// Bytes 0, 1, 2, ... wrapping at 251, so that any slice is recognisable.
inline std::vector<uint8_t> patternBytes(size_t count, uint8_t seed = 0) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i + seed) % 251);
  return bytes;
}

inline void patch32(std::vector<uint8_t>& bytes, int64_t offset, int32_t value) {
  encodeFixed32(bytes.data() + offset, static_cast<uint32_t>(value));
}

inline void patch16(std::vector<uint8_t>& bytes, int64_t offset, int16_t value) {
  encodeFixed16(bytes.data() + offset, static_cast<uint16_t>(value));
}

}  // namespace celbind::fixture

#endif  // CELBIND_ARCHIVE_ARCHIVE_FIXTURE_H_
