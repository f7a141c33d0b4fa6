#ifndef CELBIND_ARCHIVE_ARCHIVE_RECORDS_H_
#define CELBIND_ARCHIVE_ARCHIVE_RECORDS_H_

#include <cstddef>
#include <cstdint>

namespace celbind {

constexpr size_t kArchiveHeaderSize = 512;
constexpr size_t kSubheaderSize = 32;
constexpr char kArchiveSignature[] = "RiruvuraDid";  // 11 characters, then a zero byte
constexpr size_t kSignatureSize = 12;
constexpr uint8_t kArchiveVersion[4] = {0x00, 0x01, 0x00, 0x01};
// nextOffset is a signed 32-bit field, so no archive may grow past this.
constexpr int64_t kMaxArchiveLength = INT32_MAX;
// linkIndex is a signed 16-bit field: no link can name a later sprite.
constexpr int64_t kMaxLinkTarget = INT16_MAX;
// A sprite stored without its palette leaves out its last this many bytes.
constexpr int64_t kPaletteSize = 768;

enum class PaletteType : uint8_t { Individual = 0, Shared = 1 };

struct ArchiveHeader {
  int32_t groupCount = 0;
  int32_t imageCount = 0;
  PaletteType paletteType = PaletteType::Individual;
};

struct SpriteSubheader {
  int32_t nextOffset = 0;
  int32_t dataLength = 0;
  int16_t axisX = 0;
  int16_t axisY = 0;
  int16_t group = 0;
  int16_t image = 0;
  int16_t linkIndex = 0;
  uint8_t samePalette = 0;
};

// Field-by-field little-endian encodings; reserved bytes are zero.
void encodeArchiveHeader(const ArchiveHeader& header, uint8_t out[kArchiveHeaderSize]);
void encodeSubheader(const SpriteSubheader& subheader, uint8_t out[kSubheaderSize]);

// Everything a header read back holds, as stored: nothing is checked here,
// so the reading tools can show and judge a damaged header.
struct DecodedArchiveHeader {
  ArchiveHeader header;
  bool signatureFound = false;
  uint8_t version[sizeof kArchiveVersion] = {};
  bool versionMatches = false;
  int32_t firstSubheaderOffset = 0;
  int32_t subheaderSize = 0;
  uint8_t rawPaletteType = 0;  // header.paletteType's byte, which may be neither 0 nor 1
  bool reservedZero = false;   // bytes 33 to 511
};

// Decoding, for reading archives back.
DecodedArchiveHeader decodeArchiveHeader(const uint8_t in[kArchiveHeaderSize]);
SpriteSubheader decodeSubheader(const uint8_t in[kSubheaderSize]);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_ARCHIVE_RECORDS_H_
