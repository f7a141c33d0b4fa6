#include "archive/archive_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "common/fatal_error.h"
#include "common/format.h"

namespace celbind {

namespace {

[[noreturn]] void writeError(const Archive& archive) {
  throw FatalError(format("\nWrite error: %s\n", archive.name.c_str()));
}

// Writes all of the given pieces, resuming after short writes.
void writeAll(const Archive& archive, struct iovec* pieces, int count) {
  while (count > 0) {
    ssize_t written = ::writev(archive.fd, pieces, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      writeError(archive);
    }
    if (written == 0) writeError(archive);
    size_t left = static_cast<size_t>(written);
    while (count > 0 && left >= pieces->iov_len) {
      left -= pieces->iov_len;
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
      pieces->iov_len -= left;
    }
  }
}

// Opens the archive's name for writing, emptying a regular file. The kind of
// file is told from the open descriptor, so no other file can slip in
// between: the open neither blocks nor empties, and only then is a regular
// file cut to length 0. A FIFO would block the run once its pipe is full and
// a block device would be overwritten; a character device is written as is.
int openForWriting(const std::string& name, FileIdentity& identity) {
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info;
  bool usable = ::fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISCHR(info.st_mode));
  if (usable && S_ISREG(info.st_mode)) usable = ::ftruncate(fd, 0) == 0;
  int flags = usable ? ::fcntl(fd, F_GETFL) : -1;
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  identity = FileIdentity::of(info);
  return fd;
}

}  // namespace

void createArchive(Archive& archive, const std::string& name) {
  archive.name = name;
  archive.fd = openForWriting(name, archive.identity);
  if (archive.fd < 0) throw FatalError(format("\nCan't create file: %s\n", name.c_str()));
  uint8_t placeholder[kArchiveHeaderSize] = {};
  struct iovec piece = {placeholder, sizeof placeholder};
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
  struct iovec pieces[2] = {{encoded, sizeof encoded},
                            {const_cast<uint8_t*>(data), storedLength}};
  writeAll(archive, pieces, storedLength > 0 ? 2 : 1);
  archive.endOffset = next;
}

void finishArchive(Archive& archive, const ArchiveHeader& header) {
  uint8_t encoded[kArchiveHeaderSize];
  encodeArchiveHeader(header, encoded);
  size_t done = 0;
  while (done < sizeof encoded) {
    ssize_t written = ::pwrite(archive.fd, encoded + done, sizeof encoded - done,
                               static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) writeError(archive);
    done += static_cast<size_t>(written);
  }
  int fd = archive.fd;
  archive.fd = -1;
  // Buffered data may only fail to reach the disk at close time.
  if (::close(fd) != 0) writeError(archive);
}

void abandonArchive(Archive& archive) {
  if (archive.fd >= 0) ::close(archive.fd);
  archive.fd = -1;
}

}  // namespace celbind
