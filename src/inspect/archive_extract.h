#ifndef CELBIND_INSPECT_ARCHIVE_EXTRACT_H_
#define CELBIND_INSPECT_ARCHIVE_EXTRACT_H_

// Gets the sprites back out of an archive: each sprite stored with data
// becomes a standalone graphic file, and an answer script lets celbind
// rebuild the archive from them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_reader.h"

namespace celbind {

// A sprite's graphic file as it was before the archive left its palette
// out: the stored bytes followed by the palette that applies to it, that of
// `carrier` (the most recent earlier sprite that carries one, see
// paletteSources), cut to dataLength. Stored bytes that kept their palette
// come back unchanged. `paletteMissing` is set when there is no carrier, and
// zero bytes stand in for its palette.
std::vector<uint8_t> restoreGraphicFile(const ArchiveContents& archive, const SpriteEntry& sprite,
                                        const SpriteEntry* carrier, bool* paletteMissing);

// What restoreGraphicFile puts after the stored bytes: nothing for a sprite
// that kept its palette.
std::vector<uint8_t> restoredTail(const ArchiveContents& archive, const SpriteEntry& sprite,
                                  const SpriteEntry* carrier);

// Calls `use` for every sprite stored with data, in chain order, with the
// sprite whose palette restoreGraphicFile gives it (null when there is
// none). Stops when `use` returns false, and returns false then.
bool forEachStoredSprite(const ArchiveContents& archive,
                         const std::function<bool(const SpriteEntry& sprite, const SpriteEntry* carrier)>& use);

struct ExtractReport {
  int64_t filesWritten = 0;
  // Told each note as it arises: what the files cannot show as the archive did.
  std::function<void(const std::string&)> note;
};

// Writes sprite-NNNN.pcx for every sprite with data and the rebuild script
// into `dir` (created when missing). The names are made here, never taken
// from the archive, so nothing lands outside `dir`. Without `force`, an
// existing file of any of those names stops the extraction before anything
// is written; with it, each such name is removed and created anew, so a link
// planted under it never carries the write elsewhere. A name that is not a
// regular file or a link (a pipe, a device, a folder) is never replaced.
// Sprite data are copied a piece at a time. An archive with faults is
// refused: its links and lengths cannot be trusted to rebuild. An
// unfinished one is accepted.
bool extractArchive(const ArchiveContents& archive, const std::string& dir, bool force, ExtractReport* report,
                    std::string* error);

struct ExtractOptions {
  bool force = false;  // as above
  // Every sprite whose graphic file is an 8-bit PCX image that decodes is
  // written as sprite-NNNN.png instead (see spriteAsPng), and the rebuild
  // script names it so; the others stay PCX, each with a note. A name taken
  // by either kind of file stops the extraction without `force`.
  bool png = false;
};

bool extractArchive(const ArchiveContents& archive, const std::string& dir, const ExtractOptions& options,
                    ExtractReport* report, std::string* error);

}  // namespace celbind

#endif  // CELBIND_INSPECT_ARCHIVE_EXTRACT_H_
