#include "archive/archive_writer.h"

#include "common/fatal_error.h"
#include "common/format.h"
#include "common/platform_files.h"

namespace celbind {

namespace {

[[noreturn]] void writeError(const Archive& archive) {
  throw FatalError(format("\nWrite error: %s\n", archive.name.c_str()));
}

void writeAll(const Archive& archive, WritePiece* pieces, int count) {
  if (!writePieces(archive.fd, pieces, count)) writeError(archive);
}

}  // namespace

void createArchive(Archive& archive, const std::string& name) {
  archive.name = name;
  FileInfo info;
  archive.fd = openForWriting(name, info);
  if (archive.fd < 0) throw FatalError(format("\nCan't create file: %s\n", name.c_str()));
  archive.identity = FileIdentity::of(info);
  uint8_t placeholder[kArchiveHeaderSize] = {};
  WritePiece piece = {placeholder, sizeof placeholder};
  writeAll(archive, &piece, 1);
  archive.endOffset = kArchiveHeaderSize;
}

void appendSprite(Archive& archive, SpriteSubheader& subheader, const uint8_t* data,
                  size_t storedLength) {
  int64_t next = archive.endOffset + static_cast<int64_t>(kSubheaderSize) +
                 static_cast<int64_t>(storedLength);
  if (next > kMaxArchiveLength) {
    throw FatalError(format("\nArchive too large: %s\n", archive.name.c_str()));
  }
  subheader.nextOffset = static_cast<int32_t>(next);
  uint8_t encoded[kSubheaderSize];
  encodeSubheader(subheader, encoded);
  WritePiece pieces[2] = {{encoded, sizeof encoded}, {data, storedLength}};
  writeAll(archive, pieces, storedLength > 0 ? 2 : 1);
  archive.endOffset = next;
}

void finishArchive(Archive& archive, const ArchiveHeader& header) {
  uint8_t encoded[kArchiveHeaderSize];
  encodeArchiveHeader(header, encoded);
  if (writeAt(archive.fd, encoded, sizeof encoded, 0) != static_cast<int64_t>(sizeof encoded)) {
    writeError(archive);
  }
  int fd = archive.fd;
  archive.fd = -1;
  // Buffered data may only fail to reach the disk at close time.
  if (!closeFile(fd)) writeError(archive);
}

void abandonArchive(Archive& archive) {
  if (archive.fd >= 0) closeFile(archive.fd);
  archive.fd = -1;
}

}  // namespace celbind
