#ifndef CELBIND_ARCHIVE_ARCHIVE_WRITER_H_
#define CELBIND_ARCHIVE_ARCHIVE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_records.h"
#include "common/file_identity.h"
#include "common/input_file.h"

namespace celbind {

// The open sprite archive. It is written in one forward pass: a placeholder
// header, each sprite at the end of the file, then the real header.
struct Archive {
  std::string name;
  int fd = -1;
  int64_t endOffset = 0;  // where the next subheader goes
  FileIdentity identity;  // so that it is never taken for a graphic file
  // appendSpriteFrom lets the system copy the bytes where it can; off, they
  // always pass through memory (both ways write the same bytes).
  bool kernelCopy = true;
  // Set before createArchive: the archive is built in `memory` and no file
  // is created, emptied or written (a dry run of the answers).
  bool inMemory = false;
  std::vector<uint8_t> memory;
};

// Creates or empties the file and writes the 512-byte placeholder. Only a
// regular file or a character device (/dev/null) is taken; any other
// existing name (a FIFO, a socket, a block device, a folder) is refused
// without blocking. Raises FatalError "\nCan't create file: %s\n" or
// "\nWrite error: %s\n". An archive in memory refuses the same existing
// names but leaves the file as it is.
void createArchive(Archive& archive, const std::string& name);

// Sets subheader.nextOffset and writes the subheader and the stored bytes
// together at the end of the file. Raises FatalError "\nArchive too large: %s\n"
// before anything is written when the sprite would pass the 32-bit offsets,
// and "\nWrite error: %s\n" when the write fails.
void appendSprite(Archive& archive, SpriteSubheader& subheader, const uint8_t* data,
                  size_t storedLength);

// appendSprite for the first storedLength bytes of `file`, of which the
// first headLength (at most storedLength) are at `head`, read already: the
// rest is copied by the system where it can (neither file's kind nor the
// system is asked beforehand: a refused copy goes on through memory from
// where it stopped). Raises FatalError "Read error\n\n" when the file holds
// fewer bytes (it shrank under the run; the subheader and part of the data
// are written then); the other errors as appendSprite.
void appendSpriteFrom(Archive& archive, SpriteSubheader& subheader, const uint8_t* head,
                      size_t headLength, const InputFile& file, size_t storedLength);

// Writes the header over the placeholder and closes the file.
void finishArchive(Archive& archive, const ArchiveHeader& header);

// Closes the file without finishing it (after a fatal error).
void abandonArchive(Archive& archive);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_ARCHIVE_WRITER_H_
