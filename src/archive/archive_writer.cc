#include "archive/archive_writer.h"

#include <algorithm>
#include <cerrno>

#include "common/fatal_error.h"
#include "common/format.h"
#include "common/platform_files.h"

namespace celbind {

namespace {

[[noreturn]] void writeError(const Archive& archive) {
  throw FatalError(format("\nWrite error: %s\n", archive.name.c_str()));
}

void writeAll(Archive& archive, WritePiece* pieces, int count) {
  if (archive.inMemory) {
    for (int i = 0; i < count; ++i) {
      const uint8_t* bytes = static_cast<const uint8_t*>(pieces[i].data);
      archive.memory.insert(archive.memory.end(), bytes, bytes + pieces[i].length);
    }
    return;
  }
  if (!writePieces(archive.fd, pieces, count)) writeError(archive);
}

// Sets subheader.nextOffset for a sprite of storedLength bytes at the end
// and encodes it; the new end of the archive.
int64_t placeSprite(const Archive& archive, SpriteSubheader& subheader, size_t storedLength,
                    uint8_t (&encoded)[kSubheaderSize]) {
  int64_t next = archive.endOffset + static_cast<int64_t>(kSubheaderSize) +
                 static_cast<int64_t>(storedLength);
  if (next > kMaxArchiveLength) {
    throw FatalError(format("\nArchive too large: %s\n", archive.name.c_str()));
  }
  subheader.nextOffset = static_cast<int32_t>(next);
  encodeSubheader(subheader, encoded);
  return next;
}

// The system's copy of the file's bytes from `done` to `length` to the
// archive's end, as far as it goes; where it stopped.
size_t copyInSystem(Archive& archive, const InputFile& file, size_t done, size_t length) {
  while (archive.kernelCopy && !archive.inMemory && done < length) {
    const int64_t moved = copyInKernel(file.descriptor(), static_cast<int64_t>(done), archive.fd,
                                       length - done);
    // Refused, failed or ended early: the copy through memory goes on from
    // here and tells a short file from a failed write.
    if (moved <= 0) break;
    done += static_cast<size_t>(moved);
  }
  return done;
}

void copyThroughMemory(Archive& archive, const InputFile& file, size_t done,
                       size_t length) {
  uint8_t chunk[1 << 16];
  while (done < length) {
    const size_t wanted = length - done < sizeof chunk ? length - done : sizeof chunk;
    if (readAt(file.descriptor(), chunk, wanted, static_cast<int64_t>(done)) !=
        static_cast<int64_t>(wanted)) {
      throw FatalError("Read error\n\n");
    }
    WritePiece piece = {chunk, wanted};
    writeAll(archive, &piece, 1);
    done += wanted;
  }
}

[[noreturn]] void cannotCreate(const std::string& name, const char* why) {
  throw FatalError(format("\nCan't create file: %s (%s)\n", name.c_str(), why));
}

// Why a file call on the archive's name failed, where that says more than
// the name alone: another program holds the file, or the name is too long.
const char* whyNotOpened(int error) {
  switch (error) {
    case EBUSY:
      return "in use by another program";
    case ENAMETOOLONG:
      return "a name longer than the system allows";
    default:
      return nullptr;
  }
}

// The names a file archive would refuse, told without opening or creating
// anything: an existing name that is no regular file or character device
// or that this process may not write, a name too long for the system, and
// a new name in no folder or in a folder this process may not write. An
// existing file keeps its identity so a graphic file under any of its
// names is still known for the archive.
void openInMemory(Archive& archive, const std::string& name) {
  FileInfo info;
  if (!describeName(name, true, info)) {
    if (whyNotOpened(errno) != nullptr) cannotCreate(name, whyNotOpened(errno));
    // A name no file can have yet, too long for the system, may still
    // describe as merely missing.
    if (!nameFits(name)) cannotCreate(name, whyNotOpened(errno));
    const std::string folder = splitPath(name).folder;
    const std::string folderName = folder.empty() ? "." : folder;
    FileInfo folderInfo;
    if (!describeName(folderName, true, folderInfo) || folderInfo.kind != FileKind::Folder) {
      cannotCreate(name, "no such folder");
    }
    if (!mayWrite(folderName)) cannotCreate(name, "a folder this user cannot write");
    return;
  }
  if (info.kind != FileKind::Regular && info.kind != FileKind::CharacterDevice) {
    cannotCreate(name, info.kind == FileKind::Folder ? "a folder" : "neither a file nor a device");
  }
  if (!mayWrite(name)) cannotCreate(name, errno == EBUSY ? whyNotOpened(errno) : "a file this user cannot write");
  if (info.kind == FileKind::Regular) archive.identity = FileIdentity::of(info);
}

}  // namespace

void createArchive(Archive& archive, const std::string& name) {
  archive.name = name;
  if (archive.inMemory) {
    openInMemory(archive, name);
  } else {
    FileInfo info;
    archive.fd = openForWriting(name, info);
    if (archive.fd < 0) {
      const char* why = whyNotOpened(errno);
      // Some systems fail a step longer than they take with another error.
      if (why == nullptr && !nameFits(name)) why = whyNotOpened(errno);
      if (why != nullptr) cannotCreate(name, why);
      throw FatalError(format("\nCan't create file: %s\n", name.c_str()));
    }
    archive.identity = FileIdentity::of(info);
  }
  uint8_t placeholder[kArchiveHeaderSize] = {};
  WritePiece piece = {placeholder, sizeof placeholder};
  writeAll(archive, &piece, 1);
  archive.endOffset = kArchiveHeaderSize;
}

void appendSprite(Archive& archive, SpriteSubheader& subheader, const uint8_t* data,
                  size_t storedLength) {
  uint8_t encoded[kSubheaderSize];
  const int64_t next = placeSprite(archive, subheader, storedLength, encoded);
  WritePiece pieces[2] = {{encoded, sizeof encoded}, {data, storedLength}};
  writeAll(archive, pieces, storedLength > 0 ? 2 : 1);
  archive.endOffset = next;
}

void appendSpriteFrom(Archive& archive, SpriteSubheader& subheader, const uint8_t* head,
                      size_t headLength, const InputFile& file, size_t storedLength) {
  uint8_t encoded[kSubheaderSize];
  const int64_t next = placeSprite(archive, subheader, storedLength, encoded);
  WritePiece pieces[2] = {{encoded, sizeof encoded}, {head, headLength}};
  writeAll(archive, pieces, headLength > 0 ? 2 : 1);
  copyThroughMemory(archive, file, copyInSystem(archive, file, headLength, storedLength),
                    storedLength);
  archive.endOffset = next;
}

void finishArchive(Archive& archive, const ArchiveHeader& header) {
  uint8_t encoded[kArchiveHeaderSize];
  encodeArchiveHeader(header, encoded);
  if (archive.inMemory) {
    std::copy(encoded, encoded + sizeof encoded, archive.memory.begin());
    return;
  }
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
