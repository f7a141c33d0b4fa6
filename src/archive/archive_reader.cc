/*
 * Parses the 512-byte header once and follows the nextOffset chain afresh on every walk.
 * parseArchive stores the source and its length first, then the header, and only then lets
 * SpriteWalk run, because the walk relies on fileLength and headerComplete. Damage to the chain
 * ends a walk with a ChainEnd value instead of an error. The hashes and storedBytes fetch a
 * sprite's bytes from the source through the SpriteEntry that a walk filled in.
 */
#include "archive/archive_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/coding.h"
#include "archive/archive_records.h"
#include "common/platform_files.h"

// Inlined whole, so that no xxHash library need be linked (the Windows
// executables carry only its header).
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace celbind {

namespace {

// Subheader bytes 19 to 31 are the 13 reserved ones.
constexpr size_t kSubheaderReservedStart = 19;

bool allZero(const uint8_t* begin, const uint8_t* end) {
  return std::all_of(begin, end, [](uint8_t b) { return b == 0; });
}

// Needs a file of at least 512 bytes, which parseArchive checks beforehand.
void readHeader(ArchiveContents& archive) {
  uint8_t head[kArchiveHeaderSize];
  archive.source->read(0, head, kArchiveHeaderSize);
  const DecodedArchiveHeader decoded = decodeArchiveHeader(head);
  archive.headerComplete = true;
  archive.signatureFound = decoded.signatureFound;
  std::memcpy(archive.version, decoded.version, sizeof archive.version);
  archive.versionMatches = decoded.versionMatches;
  archive.headerReservedZero = decoded.reservedZero;
  archive.header = decoded.header;
  archive.rawPaletteType = decoded.rawPaletteType;
  archive.firstSubheaderOffset = decoded.firstSubheaderOffset;
  archive.subheaderSize = decoded.subheaderSize;
}

// One pass over the chain for the figures every command needs first.
void summariseChain(ArchiveContents& archive) {
  std::vector<bool> seenGroups(65536, false);
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  while (walk.next(sprite)) {
    ++archive.spriteCount;
    // The cast keeps a negative group usable as an index: -1 takes slot 65535, the last of the
    // 65536 flags.
    const size_t slot = static_cast<uint16_t>(sprite.subheader.group);
    if (!seenGroups[slot]) {
      seenGroups[slot] = true;
      ++archive.groupsUsed;
    }
  }
  archive.chainEnd = walk.end();
  archive.chainEndOffset = walk.endOffset();
  archive.stuckNextOffset = walk.stuckNextOffset();
}

}  // namespace

void ArchiveContents::readStored(const SpriteEntry& sprite, int64_t from, uint8_t* into, size_t length) const {
  source->read(sprite.dataOffset + from, into, length);
}

std::vector<uint8_t> ArchiveContents::storedBytes(const SpriteEntry& sprite) const {
  std::vector<uint8_t> bytes(static_cast<size_t>(sprite.storedLength));
  readStored(sprite, 0, bytes.data(), bytes.size());
  return bytes;
}

void ArchiveContents::forEachStoredPiece(const SpriteEntry& sprite,
                                         const std::function<void(const uint8_t*, size_t)>& use) const {
  source->visit(sprite.dataOffset, static_cast<size_t>(sprite.storedLength), use);
}

// Starts at 512 whatever firstSubheaderOffset the header states. The walk keeps a reference, so
// the archive must outlive it.
SpriteWalk::SpriteWalk(const ArchiveContents& archive)
    : archive_(archive), offset_(static_cast<int64_t>(kArchiveHeaderSize)), done_(!archive.headerComplete) {
  if (done_) end_ = ChainEnd::HeaderTooShort;
}

// Follows nextOffset from 512. Every accepted step moves at least 32 bytes
// forward, so the walk ends within size / 32 steps whatever the file holds.
bool SpriteWalk::next(SpriteEntry& sprite) {
  if (done_) return false;
  const int64_t fileLength = archive_.fileLength;
  if (offset_ >= fileLength) {
    stop(ChainEnd::AtFileEnd);
    return false;
  }
  if (fileLength - offset_ < static_cast<int64_t>(kSubheaderSize)) {
    stop(ChainEnd::CutSubheader);
    return false;
  }
  uint8_t record[kSubheaderSize];
  archive_.source->read(offset_, record, kSubheaderSize);
  // Filled apart from `sprite`, which stays as it was when this call returns false.
  SpriteEntry found;
  found.number = number_;
  found.offset = offset_;
  found.subheader = decodeSubheader(record);
  found.dataOffset = offset_ + static_cast<int64_t>(kSubheaderSize);
  found.reservedZero = allZero(record + kSubheaderReservedStart, record + kSubheaderSize);
  // Widened to 64 bits to compare with file offsets; a negative value fails the test below. A
  // value equal to dataOffset passes, since a sprite without stored bytes has just that.
  const int64_t next = found.subheader.nextOffset;
  if (next < found.dataOffset) {
    stuckNextOffset_ = found.subheader.nextOffset;
    stop(ChainEnd::NotAdvancing);
    return false;
  }
  // Clamped to the file: with dataOffset 1608, nextOffset 1740 and a file of 1650 bytes, 42 bytes
  // remain.
  found.storedLength = std::min(next, fileLength) - found.dataOffset;
  sprite = found;
  // Past the end, offset_ stays on this subheader, so endOffset() points at the sprite whose
  // nextOffset is too large, and the following call returns false.
  if (next > fileLength) {
    stop(ChainEnd::PastFileEnd);  // after this sprite, which the file still partly holds
  } else {
    offset_ = next;
    ++number_;
  }
  return true;
}

ArchiveContents parseArchive(std::shared_ptr<const ArchiveSource> source, ChainWalk walk) {
  ArchiveContents archive;
  archive.source = std::move(source);
  archive.fileLength = archive.source->size();
  // A short file returns with its header fields at their defaults and headerComplete false, so a
  // later SpriteWalk ends at once.
  if (archive.fileLength < static_cast<int64_t>(kArchiveHeaderSize)) {
    archive.chainEnd = ChainEnd::HeaderTooShort;
    return archive;
  }
  readHeader(archive);
  // When the walk is skipped, the counts and chainEnd keep their defaults; AtFileEnd then says
  // nothing about the chain.
  archive.chainWalked = walk == ChainWalk::AtLoad;
  if (archive.chainWalked) summariseChain(archive);
  return archive;
}

ArchiveContents parseArchive(std::vector<uint8_t> bytes) { return parseArchive(memorySource(std::move(bytes))); }

ArchiveContents parseArchive(const uint8_t* data, size_t size) {
  return parseArchive(std::vector<uint8_t>(data, data + size));
}

// *out is assigned only once the source has opened; a failure in openArchiveSource leaves it
// alone.
bool readArchiveFile(const std::string& path, ArchiveContents* out, std::string* error, ChainWalk walk) {
  std::shared_ptr<const ArchiveSource> source = openArchiveSource(path, error);
  if (!source) return false;
  *out = parseArchive(std::move(source), walk);
  return true;
}

std::vector<SpriteEntry> allSprites(const ArchiveContents& archive) {
  std::vector<SpriteEntry> sprites;
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  while (walk.next(sprite)) sprites.push_back(sprite);
  return sprites;
}

int32_t distinctGroupCount(const ArchiveContents& archive) { return archive.groupsUsed; }

uint64_t storedDataHash(const ArchiveContents& archive, const SpriteEntry& sprite) {
  XXH3_state_t state;
  // The state lives on the stack uninitialised, so XXH3_INITSTATE has to come before the first
  // reset.
  XXH3_INITSTATE(&state);
  XXH3_64bits_reset(&state);
  archive.forEachStoredPiece(sprite, [&state](const uint8_t* piece, size_t length) {
    XXH3_64bits_update(&state, piece, length);
  });
  return XXH3_64bits_digest(&state);
}

// With 1000 stored bytes it hashes bytes 232 to 999; with 100, all of them from 0; with none, the
// empty input.
uint64_t storedPaletteHash(const ArchiveContents& archive, const SpriteEntry& sprite) {
  uint8_t palette[kPaletteSize];
  const int64_t length = std::min<int64_t>(sprite.storedLength, kPaletteSize);
  archive.readStored(sprite, sprite.storedLength - length, palette, static_cast<size_t>(length));
  return XXH3_64bits(palette, static_cast<size_t>(length));
}

}  // namespace celbind
