/*
 * Finds out whether a sprite's file is already stored, so that the sprite can be linked instead of
 * stored again. Names are looked up in an open-addressing hash index that ignores ASCII case;
 * contents are narrowed down by size, then by digest, and settled by comparing bytes. A sprite's
 * file is read lazily and kept, so the digest and the comparison share one load. Rows are only
 * appended to the table, and both indexes refer to entries by row number.
 */
#include "linking/file_table.h"

#include <algorithm>
#include <cstring>

#include "archive/archive_records.h"
#include "common/fatal_error.h"
#include "common/format.h"

namespace celbind {

// The pointer leads into this object's own buffer. A file that now yields fewer bytes than `size`
// is fatal.
const uint8_t* GraphicData::load() {
  if (!loaded) {
    size_t length = static_cast<size_t>(size);
    uint8_t* bytes = buffer.reserve(length);
    if (file.readFromStart(bytes, length) != length) throw FatalError("Read error\n\n");
    loaded = true;
  }
  return buffer.data();
}

// With size 300 and limit 128, 128 bytes are read and a later load() starts again from the
// beginning; with limit 512 all 300 arrive and count as loaded. Once loaded, the full size is
// returned even if it exceeds the limit.
size_t GraphicData::loadHead(size_t limit) {
  if (loaded) return static_cast<size_t>(size);
  const size_t length = std::min(static_cast<size_t>(size), limit);
  const size_t got = file.readFromStart(buffer.reserve(length), length);
  loaded = got == static_cast<size_t>(size);
  return got;
}

const FileDigest& GraphicData::loadDigest() {
  if (!digested) {
    digest = digestBytes(load(), static_cast<size_t>(size));
    digested = true;
  }
  return digest;
}

namespace {

// Folds A to Z only; other bytes, such as those of accented letters, must match exactly.
inline unsigned char foldByte(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Must fold exactly as sameFolded does, or equal names would land in different slots. The last
// steps mix the high and low halves, since the index takes the position from the low bits and the
// tag from the high 32.
uint64_t hashFolded(const std::string& name) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : name) {
    h ^= foldByte(c);
    h *= 0x100000001b3ull;
  }
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

bool sameFolded(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldByte(static_cast<unsigned char>(a[i])) != foldByte(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

// A slot holds the hash's high 32 bits above row + 1, so row 0 is stored as 1 and 0 means empty.
// The probe ends because insert keeps at least half of the slots empty, and the mask works because
// the size is a power of two.
int64_t NameIndex::find(const std::string& name, const std::vector<FileEntry>& entries) const {
  if (slots.empty()) return -1;
  uint64_t h = hashFolded(name);
  uint64_t tag = h >> 32;
  size_t mask = slots.size() - 1;
  for (size_t at = static_cast<size_t>(h) & mask;; at = (at + 1) & mask) {
    uint64_t slot = slots[at];
    if (slot == 0) return -1;
    if ((slot >> 32) == tag) {
      int64_t row = static_cast<int64_t>(slot & 0xffffffffu) - 1;
      // Different names can share a tag, so the name itself decides.
      if (sameFolded(entries[static_cast<size_t>(row)].name, name)) return row;
    }
  }
}

void NameIndex::insert(const std::string& name, int64_t row, const std::vector<FileEntry>& entries) {
  // With 1024 slots the 512th name still fits (512 * 2 = 1024); the next insert doubles the table.
  if ((used + 1) * 2 > slots.size()) {
    std::vector<uint64_t> old = std::move(slots);
    slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
    size_t mask = slots.size() - 1;
    for (uint64_t slot : old) {
      if (slot == 0) continue;
      int64_t r = static_cast<int64_t>(slot & 0xffffffffu) - 1;
      // The slot keeps only the high half of the hash, so the position has to be computed again
      // from the entry's name.
      size_t at = static_cast<size_t>(hashFolded(entries[static_cast<size_t>(r)].name)) & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = slot;
    }
  }
  // The first row with a name stays the one found; later rows with the same name are not indexed.
  if (find(name, entries) >= 0) return;
  uint64_t h = hashFolded(name);
  size_t mask = slots.size() - 1;
  size_t at = static_cast<size_t>(h) & mask;
  while (slots[at] != 0) at = (at + 1) & mask;
  slots[at] = ((h >> 32) << 32) | static_cast<uint64_t>(row + 1);
  ++used;
}

namespace {

// The stored file of `row` as it is now equals the sprite's file.
bool storedFileEquals(const InputFile& stored, GraphicData& data) {
  // The stored file is read again as it is on disk now, so its size may no longer be the one it
  // was filed under.
  if (stored.size() != data.size) return false;
  size_t length = static_cast<size_t>(data.size);
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(length);
  } catch (const std::bad_alloc&) {
    throw FatalError("Out of memory.\n");
  }
  if (stored.readFromStart(bytes.data(), length) != length) {
    throw FatalError("Another Big error reading.\n");
  }
  return length == 0 || std::memcmp(bytes.data(), data.load(), length) == 0;
}

// A size no stored file has ends the search before the sprite's file is read for its digest.
// `matchedRow` is set only when the result is true.
bool findByContent(FileTable& table, GraphicData& data, int64_t& matchedRow) {
  auto candidates = table.rowsBySize.find(data.size);
  if (candidates == table.rowsBySize.end()) return false;
  const FileDigest& digest = data.loadDigest();
  table.watch.drain();
  for (FileTable::SizedRow& candidate : candidates->second) {
    const FileEntry& entry = table.entries[static_cast<size_t>(candidate.row)];
    // Every same-size row must still open (else "Where"); a row whose file
    // is known to be there since it was last opened needs no open.
    bool digestEqual = candidate.digest == digest;
    if (!digestEqual && table.watch.verified(candidate.watchMark)) continue;
    InputFile stored;
    if (!stored.open(entry.name)) throw FatalError(format("Where %s?\n", entry.name.c_str()));
    candidate.watchMark =
        table.watch.opened(entry.name, candidate.watchMark, stored.followedLink());
    // A row with another digest was opened only to confirm that it is still there.
    if (!digestEqual) continue;
    if (storedFileEquals(stored, data)) {
      matchedRow = candidate.row;
      return true;
    }
  }
  return false;
}

}  // namespace

// The name is tried first. A known name settles the matter even when its row cannot be a link
// target: the sprite is then stored, and contents are not compared.
DuplicateMatch findDuplicate(FileTable& table, const std::string& name, GraphicData& data,
                             bool linkByName, bool dedupFiles, Console& console) {
  DuplicateMatch match;
  if (linkByName) {
    int64_t found = table.firstRowByName.find(name, table.entries);
    if (found >= 0) {
      const FileEntry& entry = table.entries[static_cast<size_t>(found)];
      if (!entry.linkTarget) return match;
      match.linked = true;
      match.byName = true;
      match.row = found;
      console.prompt(format("Same filename: %s (%lld)\n", name.c_str(),
                            static_cast<long long>(entry.spriteIndex)));
      return match;
    }
  }
  int64_t found = 0;
  if (dedupFiles && findByContent(table, data, found)) {
    const FileEntry& entry = table.entries[static_cast<size_t>(found)];
    if (!entry.linkTarget) return match;
    match.linked = true;
    match.row = found;
    console.prompt(format("File %s is same as %s (%lld)\n", name.c_str(), entry.name.c_str(),
                          static_cast<long long>(entry.spriteIndex)));
  }
  return match;
}

int64_t addEntry(FileTable& table, const std::string& name, int64_t spriteIndex, int64_t size,
                 bool dedupFiles, const FileDigest& digest, bool nameIsLink) {
  // The row number is the index the entry is about to get, so it is taken before the push.
  int64_t row = static_cast<int64_t>(table.entries.size());
  FileEntry entry;
  entry.name = name;
  entry.spriteIndex = spriteIndex;
  // An empty file is stored with dataLength 0, whatever the options.
  entry.linkTarget = spriteIndex <= kMaxLinkTarget && (size > 0 || spriteIndex == 0);
  if (dedupFiles) {
    table.rowsBySize[size].push_back({row, digest, table.watch.add(name, nameIsLink)});
  }
  // The entry goes in before its name is indexed, because growing the index looks up names by row
  // in `entries`.
  table.entries.push_back(std::move(entry));
  table.firstRowByName.insert(name, row, table.entries);
  return row;
}

}  // namespace celbind
