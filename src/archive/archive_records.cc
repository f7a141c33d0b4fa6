/*
 * Converts the archive header and the sprite subheader between structs and fixed-size byte
 * records, field by field at explicit offsets, so neither struct padding nor the host's byte order
 * reaches the file. The encoders clear the whole record and then fill in the fields; the decoders
 * read the same offsets back, so a changed offset has to change on both sides. Decoding rejects
 * nothing: odd values come back as flags or raw numbers for the caller to judge.
 */
#include "archive/archive_records.h"

#include <algorithm>
#include <cstring>

#include "common/coding.h"

namespace celbind {

void encodeArchiveHeader(const ArchiveHeader& header, uint8_t out[kArchiveHeaderSize]) {
  // Nothing below writes bytes 33 to 511, so this clearing is what makes them the zeros that
  // decodeArchiveHeader tests for.
  std::memset(out, 0, kArchiveHeaderSize);
  // Twelve bytes take in the string's closing zero, so the version follows directly at offset 12.
  std::memcpy(out, kArchiveSignature, kSignatureSize);
  std::memcpy(out + 12, kArchiveVersion, sizeof kArchiveVersion);
  encodeFixed32(out + 16, static_cast<uint32_t>(header.groupCount));
  encodeFixed32(out + 20, static_cast<uint32_t>(header.imageCount));
  encodeFixed32(out + 24, static_cast<uint32_t>(kArchiveHeaderSize));
  encodeFixed32(out + 28, static_cast<uint32_t>(kSubheaderSize));
  out[32] = static_cast<uint8_t>(header.paletteType);
}

void encodeSubheader(const SpriteSubheader& subheader, uint8_t out[kSubheaderSize]) {
  std::memset(out, 0, kSubheaderSize);
  encodeFixed32(out + 0, static_cast<uint32_t>(subheader.nextOffset));
  encodeFixed32(out + 4, static_cast<uint32_t>(subheader.dataLength));
  // The unsigned cast keeps the bit pattern: an axisX of -1 is stored as FF FF, and
  // decodeSubheader casts it back to -1.
  encodeFixed16(out + 8, static_cast<uint16_t>(subheader.axisX));
  encodeFixed16(out + 10, static_cast<uint16_t>(subheader.axisY));
  encodeFixed16(out + 12, static_cast<uint16_t>(subheader.group));
  encodeFixed16(out + 14, static_cast<uint16_t>(subheader.image));
  encodeFixed16(out + 16, static_cast<uint16_t>(subheader.linkIndex));
  out[18] = subheader.samePalette;
}

DecodedArchiveHeader decodeArchiveHeader(const uint8_t in[kArchiveHeaderSize]) {
  DecodedArchiveHeader decoded;
  decoded.signatureFound = std::memcmp(in, kArchiveSignature, kSignatureSize) == 0;
  std::memcpy(decoded.version, in + 12, sizeof decoded.version);
  decoded.versionMatches = std::memcmp(decoded.version, kArchiveVersion, sizeof kArchiveVersion) == 0;
  decoded.header.groupCount = static_cast<int32_t>(decodeFixed32(in + 16));
  decoded.header.imageCount = static_cast<int32_t>(decodeFixed32(in + 20));
  decoded.firstSubheaderOffset = static_cast<int32_t>(decodeFixed32(in + 24));
  decoded.subheaderSize = static_cast<int32_t>(decodeFixed32(in + 28));
  decoded.rawPaletteType = in[32];
  decoded.header.paletteType = static_cast<PaletteType>(in[32]);
  decoded.reservedZero = std::all_of(in + 33, in + kArchiveHeaderSize, [](uint8_t b) { return b == 0; });
  return decoded;
}

SpriteSubheader decodeSubheader(const uint8_t in[kSubheaderSize]) {
  SpriteSubheader subheader;
  subheader.nextOffset = static_cast<int32_t>(decodeFixed32(in + 0));
  subheader.dataLength = static_cast<int32_t>(decodeFixed32(in + 4));
  subheader.axisX = static_cast<int16_t>(decodeFixed16(in + 8));
  subheader.axisY = static_cast<int16_t>(decodeFixed16(in + 10));
  subheader.group = static_cast<int16_t>(decodeFixed16(in + 12));
  subheader.image = static_cast<int16_t>(decodeFixed16(in + 14));
  subheader.linkIndex = static_cast<int16_t>(decodeFixed16(in + 16));
  // Bytes 19 to 31 are not looked at here; a caller that cares whether they are zero must test the
  // raw bytes.
  subheader.samePalette = in[18];
  return subheader;
}

}  // namespace celbind
