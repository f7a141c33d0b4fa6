#include "archive/archive_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "common/coding.h"
#include "archive/archive_records.h"

namespace celbind {

namespace {

constexpr size_t kHeaderReservedStart = 33;
constexpr size_t kSubheaderReservedStart = 19;

bool allZero(const uint8_t* begin, const uint8_t* end) {
  return std::all_of(begin, end, [](uint8_t b) { return b == 0; });
}

void readHeader(ArchiveContents& archive) {
  const uint8_t* head = archive.bytes.data();
  archive.headerComplete = true;
  archive.signatureFound = std::memcmp(head, kArchiveSignature, kSignatureSize) == 0;
  archive.versionMatches = std::memcmp(archive.versionBytes(), kArchiveVersion, sizeof kArchiveVersion) == 0;
  archive.headerReservedZero = allZero(head + kHeaderReservedStart, head + kArchiveHeaderSize);
  archive.header = decodeArchiveHeader(head);
  archive.rawPaletteType = static_cast<uint8_t>(archive.header.paletteType);
  archive.firstSubheaderOffset = static_cast<int32_t>(decodeFixed32(head + 24));
  archive.subheaderSize = static_cast<int32_t>(decodeFixed32(head + 28));
}

SpriteEntry readSpriteAt(const ArchiveContents& archive, int64_t offset, int32_t number) {
  const uint8_t* record = archive.bytes.data() + offset;
  SpriteEntry sprite;
  sprite.number = number;
  sprite.offset = offset;
  sprite.subheader = decodeSubheader(record);
  sprite.dataOffset = offset + static_cast<int64_t>(kSubheaderSize);
  sprite.reservedZero = allZero(record + kSubheaderReservedStart, record + kSubheaderSize);
  return sprite;
}

// Follows nextOffset from 512. Every accepted step moves at least 32 bytes
// forward, so the walk ends within size / 32 steps whatever the file holds.
void walkChain(ArchiveContents& archive) {
  const int64_t fileLength = static_cast<int64_t>(archive.bytes.size());
  int64_t offset = static_cast<int64_t>(kArchiveHeaderSize);
  int32_t number = 0;
  while (offset < fileLength) {
    if (fileLength - offset < static_cast<int64_t>(kSubheaderSize)) {
      archive.chainEnd = ChainEnd::CutSubheader;
      archive.chainEndOffset = offset;
      return;
    }
    SpriteEntry sprite = readSpriteAt(archive, offset, number);
    const int64_t next = sprite.subheader.nextOffset;
    if (next < sprite.dataOffset) {
      archive.chainEnd = ChainEnd::NotAdvancing;
      archive.chainEndOffset = offset;
      return;
    }
    const bool pastEnd = next > fileLength;
    sprite.storedLength = std::min(next, fileLength) - sprite.dataOffset;
    archive.sprites.push_back(sprite);
    if (pastEnd) {
      archive.chainEnd = ChainEnd::PastFileEnd;
      archive.chainEndOffset = offset;
      return;
    }
    offset = next;
    ++number;
  }
  archive.chainEnd = ChainEnd::AtFileEnd;
  archive.chainEndOffset = offset;
}

// Reads what a stream holds, for files whose length is not known ahead.
std::vector<uint8_t> readStream(std::ifstream& file) {
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> readRegularFile(std::ifstream& file, int64_t length) {
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

}  // namespace

ArchiveContents parseArchive(std::vector<uint8_t> bytes) {
  ArchiveContents archive;
  archive.bytes = std::move(bytes);
  if (archive.bytes.size() < kArchiveHeaderSize) {
    archive.chainEnd = ChainEnd::HeaderTooShort;
    return archive;
  }
  readHeader(archive);
  walkChain(archive);
  return archive;
}

ArchiveContents parseArchive(const uint8_t* data, size_t size) {
  return parseArchive(std::vector<uint8_t>(data, data + size));
}

bool readArchiveFile(const std::string& path, ArchiveContents* out, std::string* error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    *error = "cannot read " + path + ": it is a folder";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes = S_ISREG(info.st_mode) ? readRegularFile(file, info.st_size) : readStream(file);
  if (file.bad()) {
    *error = "cannot read " + path;
    return false;
  }
  *out = parseArchive(std::move(bytes));
  return true;
}

int32_t distinctGroupCount(const ArchiveContents& archive) {
  std::vector<bool> seen(65536, false);
  int32_t count = 0;
  for (const SpriteEntry& sprite : archive.sprites) {
    const size_t slot = static_cast<uint16_t>(sprite.subheader.group);
    if (!seen[slot]) {
      seen[slot] = true;
      ++count;
    }
  }
  return count;
}

uint32_t storedDataHash(const ArchiveContents& archive, const SpriteEntry& sprite) {
  uint32_t hash = 2166136261u;
  const uint8_t* data = archive.dataOf(sprite);
  for (int64_t i = 0; i < sprite.storedLength; ++i) {
    hash ^= data[i];
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace celbind
