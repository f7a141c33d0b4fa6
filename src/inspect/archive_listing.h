#ifndef CELBIND_INSPECT_ARCHIVE_LISTING_H_
#define CELBIND_INSPECT_ARCHIVE_LISTING_H_

// The text forms of celbind-inspect list. Both are deterministic, so tests
// can hold them in expected-output files: they depend only on the bytes of
// the archive, never on its name or location. The writers write each row
// as the chain is walked and stop walking once `out` has failed, so a
// listing that cannot be written does not read the rest of the archive.

#include <ostream>
#include <string>

#include "archive/archive_reader.h"

namespace celbind {

// For a terminal: the header, one row per sprite (number, offset, group,
// image, axis, link target, dataLength, stored length, palette, image size
// read from the PCX header of the stored data, XXH3 64-bit hash of the stored
// bytes, and after a sprite with an earlier sprite's group and image a note
// that names it), the totals, and where the chain broke if it did.
void writeListing(const ArchiveContents& archive, std::ostream& out);
std::string renderListing(const ArchiveContents& archive);

// For scripts: a line of column names, then one line per sprite with every
// subheader field, the stored length, the image size and the data hash.
void writeCsv(const ArchiveContents& archive, std::ostream& out);
std::string renderCsv(const ArchiveContents& archive);

// Where a walk that has ended found the chain broken, as the listing names
// it ("chain: breaks at offset N, REASON\n"); "" when the chain ended at the
// end of the file, or the file held no whole header.
std::string chainBreakLine(const SpriteWalk& walk);

}  // namespace celbind

#endif  // CELBIND_INSPECT_ARCHIVE_LISTING_H_
