#ifndef CELBIND_LINKING_FILE_TABLE_H_
#define CELBIND_LINKING_FILE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/console.h"
#include "common/input_file.h"
#include "linking/file_digest.h"
#include "linking/stored_file_watch.h"

namespace celbind {

// One graphic file whose data are stored in the archive.
struct FileEntry {
  std::string name;         // as answered
  int64_t spriteIndex = 0;  // the sprite that stored the data
  int32_t shiftX = 0;       // added to the axis of sprites linked later
  int32_t shiftY = 0;
  // The stored length of a PNG file's converted data, which a sprite linked
  // to it saves; -1 for a file stored as it is (a link saves its length).
  int64_t convertedLength = -1;
  // Whether a later sprite may be written as a link to this one: its number
  // fits the 16-bit linkIndex, and it is not a sprite after the first with
  // dataLength 0, which readers take for a link itself.
  bool linkTarget = true;
};

// The earliest row of each name, names compared after folding ASCII 'A'-'Z'
// to lower case (every other byte must match exactly). Open addressing over
// a flat array, each slot a 32-bit tag of the name's hash and the row + 1
// (0 = empty), so a lookup costs one or two cache lines.
struct NameIndex {
  std::vector<uint64_t> slots;
  size_t used = 0;
  // The row, or -1.
  int64_t find(const std::string& name, const std::vector<FileEntry>& entries) const;
  // Keeps an earlier row of the same name.
  void insert(const std::string& name, int64_t row, const std::vector<FileEntry>& entries);
};

// Every graphic file stored in this run, with indexes so that a lookup does
// not grow with the number of rows: by folded name (earliest row) and by
// size (rows in order).
struct FileTable {
  std::vector<FileEntry> entries;
  NameIndex firstRowByName;
  // Rows of one size in row order, each with its digest kept next to it so
  // that a scan touches one contiguous array.
  struct SizedRow {
    int64_t row;
    FileDigest digest;
    uint32_t watchMark;  // StoredFileWatch: is the file known to be there
  };
  std::unordered_map<int64_t, std::vector<SizedRow>> rowsBySize;
  // Which stored files need no open to know they are still there.
  StoredFileWatch watch;
};

// The sprite's graphic file as the duplicate check sees it. Its bytes are
// read at most once, on demand, into the run's reusable buffer.
struct GraphicData {
  const InputFile& file;
  int64_t size;
  ByteBuffer& buffer;
  bool loaded = false;
  bool digested = false;
  FileDigest digest;

  // The whole file; raises FatalError "Read error\n\n" on a short read.
  const uint8_t* load();
  // The file's first `limit` bytes, or all of a smaller file (which then
  // counts as loaded), in one read; the count that arrived, fewer only at
  // an early end of the file. The bytes are at buffer.data().
  size_t loadHead(size_t limit);
  const FileDigest& loadDigest();
};

struct DuplicateMatch {
  bool linked = false;
  bool byName = false;
  int64_t row = 0;
};

// Looks for a stored file that this sprite's file duplicates: by name while
// linkByName is on (first), then by content under -f. A duplicate that is no
// link target gives a new file, stored again. Prints the link message at
// quiet level 0. Changes nothing in the table: the caller adds a newly
// stored file with addEntry once the sprite's answers are complete.
DuplicateMatch findDuplicate(FileTable& table, const std::string& name, GraphicData& data,
                             bool linkByName, bool dedupFiles, Console& console);

// Adds a row for a newly stored file and returns its index. `nameIsLink`:
// the name was a symbolic link when the file was opened.
int64_t addEntry(FileTable& table, const std::string& name, int64_t spriteIndex, int64_t size,
                 bool dedupFiles, const FileDigest& digest, bool nameIsLink);

}  // namespace celbind

#endif  // CELBIND_LINKING_FILE_TABLE_H_
