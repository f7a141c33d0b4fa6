#ifndef CELBIND_ARCHIVE_ARCHIVE_READER_H_
#define CELBIND_ARCHIVE_ARCHIVE_READER_H_

// Reads a sprite archive back: the header and the walk of the subheader
// chain from offset 512. Shared by celbind-inspect and the tests, so it has
// to cope with any bytes at all: the walk stops at the end of the file or at
// the first subheader that does not point forward, and nothing is allocated
// beyond one record per 32 bytes of input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_records.h"

namespace celbind {

// One subheader met by the walk.
struct SpriteEntry {
  int32_t number = 0;      // position in the chain, from 0
  int64_t offset = 0;      // of the subheader
  SpriteSubheader subheader;
  int64_t dataOffset = 0;  // offset + 32
  // Bytes between the subheader and nextOffset. When nextOffset lies past
  // the end of the file this is what the file still holds, and the walk
  // stops after this sprite.
  int64_t storedLength = 0;
  bool reservedZero = true;  // the 13 reserved subheader bytes

  // A linked sprite has no data of its own. Sprite 0 cannot point to an
  // earlier sprite, so there a zero dataLength is an empty graphic file.
  bool isLinked() const { return number > 0 && subheader.dataLength == 0; }
  // Stored without its last 768 bytes (the palette).
  bool lacksPalette() const { return !isLinked() && storedLength < subheader.dataLength; }
};

// Why the walk of the chain ended.
enum class ChainEnd {
  AtFileEnd,       // the last nextOffset is the file's length: sound
  HeaderTooShort,  // the file is shorter than the 512-byte header
  CutSubheader,    // fewer than 32 bytes left for the next subheader
  NotAdvancing,    // a nextOffset short of its own subheader's end
  PastFileEnd,     // a nextOffset beyond the file's length
};

struct ArchiveContents {
  std::vector<uint8_t> bytes;  // the whole file

  // Header fields; meaningful only when the file holds all 512 bytes.
  bool headerComplete = false;
  bool signatureFound = false;  // false: a placeholder, the run never finished
  bool versionMatches = false;
  bool headerReservedZero = false;
  ArchiveHeader header;
  uint8_t rawPaletteType = 0;  // as stored, which may be neither 0 nor 1
  int32_t firstSubheaderOffset = 0;
  int32_t subheaderSize = 0;

  std::vector<SpriteEntry> sprites;
  ChainEnd chainEnd = ChainEnd::AtFileEnd;
  int64_t chainEndOffset = 0;  // where the walk stopped

  // The 4 version bytes of the header, when it is complete.
  const uint8_t* versionBytes() const { return bytes.data() + kSignatureSize; }
  // The stored bytes of a sprite (empty for a linked one).
  const uint8_t* dataOf(const SpriteEntry& sprite) const { return bytes.data() + sprite.dataOffset; }
};

// Parses an archive held in memory. Never fails: damage shows in the
// header flags and in chainEnd.
ArchiveContents parseArchive(std::vector<uint8_t> bytes);
ArchiveContents parseArchive(const uint8_t* data, size_t size);

// Reads and parses a file. Returns false, with a one-line reason in *error,
// only when the file cannot be read.
bool readArchiveFile(const std::string& path, ArchiveContents* out, std::string* error);

// The number of distinct group numbers among the sprites walked, as the
// header's groupCount should hold it.
int32_t distinctGroupCount(const ArchiveContents& archive);

// A short, stable fingerprint of a sprite's stored bytes (32-bit FNV-1a).
uint32_t storedDataHash(const ArchiveContents& archive, const SpriteEntry& sprite);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_ARCHIVE_READER_H_
