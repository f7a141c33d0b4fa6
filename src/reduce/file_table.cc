/*
 * Finds out whether a graphic file is already in the table of stored files, and records it when it
 * is new. The folded name is tried first, then the content: rows of equal size, then the digest,
 * then the bytes on disk. GraphicData reads and digests its file on first need, so a match by name
 * costs no read. Rows are indexes into the entries, and the name and size lookups refer to them.
 */
#include "reduce/file_table.h"

#include <cstring>

#include "common/fatal_error.h"
#include "common/format.h"

namespace celbind {

// The table is filled and searched with this same folding, which has to stay so for names to be
// found again.
std::string foldName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

const uint8_t* GraphicData::load() {
  if (!loaded) {
    size_t length = static_cast<size_t>(size);
    uint8_t* bytes = buffer.reserve(length);
    if (file.readFromStart(bytes, length) != length) throw FatalError("Read error\n\n");
    // Set only after a full read, so a short read never leaves a partial buffer marked as loaded.
    loaded = true;
  }
  return buffer.data();
}

const FileDigest& GraphicData::loadDigest() {
  if (!digested) {
    digest = digestBytes(load(), static_cast<size_t>(size));
    digested = true;
  }
  return digest;
}

namespace {

// The stored file of `row` as it is now equals the sprite's file.
bool storedFileEquals(const InputFile& stored, GraphicData& data) {
  // The size is asked of the file as it is now, since the table only knows the one from when the
  // row was added.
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
  // An empty file is equal without a memcmp, because an empty vector's data pointer may be null.
  return length == 0 || std::memcmp(bytes.data(), data.load(), length) == 0;
}

bool findByContent(FileTable& table, GraphicData& data, int64_t& matchedRow) {
  auto candidates = table.rowsBySize.find(data.size);
  if (candidates == table.rowsBySize.end()) return false;
  // Rows were appended in rising order, so the lowest equal row wins.
  for (int64_t row : candidates->second) {
    const FileEntry& entry = table.entries[static_cast<size_t>(row)];
    // Every same-size row is opened, so a stored file that has gone is
    // reported even when its digest would not have matched.
    InputFile stored;
    if (!stored.open(entry.name)) throw FatalError(format("Where %s?\n", entry.name.c_str()));
    // The row's digest dates from when it was added and the comparison below reads today's bytes,
    // so a match needs both to agree with the new file.
    if (!(entry.digest == data.loadDigest())) continue;
    if (storedFileEquals(stored, data)) {
      matchedRow = row;
      return true;
    }
  }
  return false;
}

}  // namespace

// Leaves the table unchanged; `row` is a match only when `linked` is set. A match by name returns
// at once, without comparing any bytes.
DuplicateMatch findDuplicate(FileTable& table, const std::string& name, GraphicData& data,
                             bool linkByName, bool dedupFiles, Console& console) {
  DuplicateMatch match;
  if (linkByName) {
    auto found = table.firstRowByName.find(foldName(name));
    if (found != table.firstRowByName.end()) {
      match.linked = true;
      match.byName = true;
      match.row = found->second;
      const FileEntry& entry = table.entries[static_cast<size_t>(match.row)];
      console.prompt(format("Same filename: %s (%lld)\n", name.c_str(),
                            static_cast<long long>(entry.spriteIndex)));
      return match;
    }
  }
  if (dedupFiles && findByContent(table, data, match.row)) {
    match.linked = true;
    const FileEntry& entry = table.entries[static_cast<size_t>(match.row)];
    console.prompt(format("File %s is same as %s (%lld)\n", name.c_str(), entry.name.c_str(),
                          static_cast<long long>(entry.spriteIndex)));
  }
  return match;
}

void linkTo(FileTable& table, const DuplicateMatch& match) { table.lastMatch = match.row; }

int64_t addEntry(FileTable& table, const std::string& name, int64_t spriteIndex, int64_t size,
                 bool dedupFiles, const FileDigest& digest) {
  // Taken before the push, so it is the index the new entry will get.
  int64_t row = static_cast<int64_t>(table.entries.size());
  FileEntry entry;
  entry.name = name;
  entry.spriteIndex = spriteIndex;
  // Without deduplication the row stays out of the size lookup, so the content search never meets
  // its unset digest.
  if (dedupFiles) {
    entry.fileSize = size;
    entry.digest = digest;
    table.rowsBySize[size].push_back(row);
  }
  table.entries.push_back(std::move(entry));
  // emplace keeps an existing key: after "a.pcx" in row 0, adding "A.PCX" as row 1 still leaves
  // the name pointing to row 0.
  table.firstRowByName.emplace(foldName(name), row);
  table.lastMatch = row;
  return row;
}

}  // namespace celbind
