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
  // The name the archive was read from: an output name that leads to the
  // same file stops the extraction before anything is written, with or
  // without `force`. Empty: an archive held in memory only.
  std::string archivePath;
};

bool extractArchive(const ArchiveContents& archive, const std::string& dir, const ExtractOptions& options,
                    ExtractReport* report, std::string* error);

}  // namespace celbind

#endif  // CELBIND_INSPECT_ARCHIVE_EXTRACT_H_
