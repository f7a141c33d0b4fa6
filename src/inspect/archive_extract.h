#ifndef CELBIND_INSPECT_ARCHIVE_EXTRACT_H_
#define CELBIND_INSPECT_ARCHIVE_EXTRACT_H_

// Gets the sprites back out of an archive: each sprite stored with data
// becomes a standalone graphic file, and an answer script lets celbind
// rebuild the archive from them.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_reader.h"

namespace celbind {

// A sprite's graphic file as it was before the archive left its palette
// out: the stored bytes followed by the palette that applies to it (see
// paletteSources), cut to dataLength. Stored bytes that kept their palette
// come back unchanged. `paletteMissing` is set when no earlier sprite stored
// a palette, and zero bytes stand in for it.
std::vector<uint8_t> restoreGraphicFile(const ArchiveContents& archive, const SpriteEntry& sprite,
                                        const std::vector<int32_t>& sources, bool* paletteMissing);

struct ExtractReport {
  std::vector<std::string> written;  // names inside the folder, in writing order
  std::vector<std::string> notes;    // what the files cannot show as the archive did
};

// Writes sprite-NNNN.pcx for every sprite with data and the rebuild script
// into `dir` (created when missing). The names are made here, never taken
// from the archive, so nothing lands outside `dir`. Without `force`, an
// existing file of any of those names stops the extraction before anything
// is written. An archive with faults is refused: its links and lengths
// cannot be trusted to rebuild. An unfinished one is accepted.
bool extractArchive(const ArchiveContents& archive, const std::string& dir, bool force, ExtractReport* report,
                    std::string* error);

}  // namespace celbind

#endif  // CELBIND_INSPECT_ARCHIVE_EXTRACT_H_
