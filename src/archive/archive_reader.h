#ifndef CELBIND_ARCHIVE_ARCHIVE_READER_H_
#define CELBIND_ARCHIVE_ARCHIVE_READER_H_

// Reads a sprite archive back: the header and the walk of the subheader
// chain from offset 512. Shared by celbind-inspect and the tests, so it has
// to cope with any bytes at all: the walk stops at the end of the file or at
// the first subheader that does not point forward. Nothing is kept per
// sprite: each use walks the chain again (SpriteWalk), and stored data are
// read on demand, so memory stays the same whatever the archive holds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_records.h"
#include "archive/archive_source.h"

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
  std::shared_ptr<const ArchiveSource> source;
  int64_t fileLength = 0;

  // Header fields; meaningful only when the file holds all 512 bytes.
  bool headerComplete = false;
  bool signatureFound = false;  // false: a placeholder, the run never finished
  bool versionMatches = false;
  bool headerReservedZero = false;
  ArchiveHeader header;
  uint8_t rawPaletteType = 0;  // as stored, which may be neither 0 nor 1
  int32_t firstSubheaderOffset = 0;
  int32_t subheaderSize = 0;
  uint8_t version[sizeof kArchiveVersion] = {};

  // What the first walk of the chain found; nothing when the chain was
  // not walked at load (`chainWalked` false: see ChainWalk).
  bool chainWalked = true;
  int64_t spriteCount = 0;
  int32_t groupsUsed = 0;  // distinct group numbers, as stored in 16 bits
  ChainEnd chainEnd = ChainEnd::AtFileEnd;
  int64_t chainEndOffset = 0;    // where the walk stopped
  int32_t stuckNextOffset = 0;   // NotAdvancing: the nextOffset found there

  // The 4 version bytes of the header, when it is complete.
  const uint8_t* versionBytes() const { return version; }

  // `length` stored bytes of a sprite from `from` on, inside its stored length.
  void readStored(const SpriteEntry& sprite, int64_t from, uint8_t* into, size_t length) const;
  // All stored bytes of one sprite (empty for a linked one): for a sprite
  // that must be held whole, as a decoder needs it.
  std::vector<uint8_t> storedBytes(const SpriteEntry& sprite) const;
  // Passes a sprite's stored bytes in order, in pieces straight from the
  // source (a file's at most one read-ahead block each); `use` must not
  // read from the archive.
  void forEachStoredPiece(const SpriteEntry& sprite,
                          const std::function<void(const uint8_t* piece, size_t length)>& use) const;
};

// Walks the chain of an archive from offset 512, one sprite per call.
class SpriteWalk {
 public:
  explicit SpriteWalk(const ArchiveContents& archive);
  // The next sprite of the chain, or false once the chain has ended.
  bool next(SpriteEntry& sprite);

  ChainEnd end() const { return end_; }
  int64_t endOffset() const { return offset_; }
  int32_t stuckNextOffset() const { return stuckNextOffset_; }

 private:
  void stop(ChainEnd end) {
    end_ = end;
    done_ = true;
  }

  const ArchiveContents& archive_;
  int64_t offset_;
  int32_t number_ = 0;
  bool done_;
  ChainEnd end_ = ChainEnd::AtFileEnd;
  int32_t stuckNextOffset_ = 0;
};

// Whether a parse walks the chain once at load, for the summary above. A
// command that walks the chain itself, once, and needs no summary before
// its own walk ends (list) saves a pass over the whole file by skipping it.
enum class ChainWalk { AtLoad, Skipped };

// Parses an archive held in memory. Never fails: damage shows in the
// header flags and in chainEnd.
ArchiveContents parseArchive(std::vector<uint8_t> bytes);
ArchiveContents parseArchive(const uint8_t* data, size_t size);
// The same over any source; a file that fails to read throws FatalError.
ArchiveContents parseArchive(std::shared_ptr<const ArchiveSource> source, ChainWalk walk = ChainWalk::AtLoad);

// Opens and parses a file (see openArchiveSource). Returns false, with a
// one-line reason in *error, when the file cannot be read.
bool readArchiveFile(const std::string& path, ArchiveContents* out, std::string* error,
                     ChainWalk walk = ChainWalk::AtLoad);

// Every sprite of the chain at once, for uses that look sprites up by
// number and keep as much per sprite anyway (the tests, a picture of them
// all). list, verify and extract walk instead, keeping nothing per sprite.
std::vector<SpriteEntry> allSprites(const ArchiveContents& archive);

// The number of distinct group numbers among the sprites walked, as the
// header's groupCount should hold it.
int32_t distinctGroupCount(const ArchiveContents& archive);

// A short, stable fingerprint of a sprite's stored bytes (XXH3, 64 bits).
uint64_t storedDataHash(const ArchiveContents& archive, const SpriteEntry& sprite);
// The same of its last 768 stored bytes (all of them when fewer): the
// palette a sprite that carries one leaves in force.
uint64_t storedPaletteHash(const ArchiveContents& archive, const SpriteEntry& sprite);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_ARCHIVE_READER_H_
