#include "common/input_file.h"

#include <cerrno>

#include "common/platform_files.h"

namespace celbind {

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& name) {
  close();
  // Non-blocking, so that a named pipe cannot stall the run at the open.
  // O_NOFOLLOW first: tells for free whether the name is a symbolic link.
  followedLink_ = false;
  int fd = openForReading(name, {/*noFollow=*/true, /*nonBlocking=*/true});
  if (fd < 0 && errno == ELOOP) {
    followedLink_ = true;
    fd = openForReading(name, {/*noFollow=*/false, /*nonBlocking=*/true});
  }
  if (fd < 0) return false;
  FileInfo info;
  if (!describeOpen(fd, info) || info.kind != FileKind::Regular) {
    closeFile(fd);
    return false;
  }
  fd_ = fd;
  size_ = info.size;
  identity_ = FileIdentity::of(info);
  return true;
}

void InputFile::close() {
  if (fd_ >= 0) closeFile(fd_);
  fd_ = -1;
  identity_ = FileIdentity();
}


size_t InputFile::readFrom(int64_t offset, uint8_t* into, size_t length) const {
  const int64_t got = readAt(fd_, into, length, offset);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

uint8_t* ByteBuffer::reserve(size_t length) {
  if (length > capacity_ || !bytes_) {
    size_t grown = capacity_ * 2 > length ? capacity_ * 2 : length;
    if (grown == 0) grown = 1;
    bytes_.reset(new uint8_t[grown]);
    capacity_ = grown;
  }
  return bytes_.get();
}

}  // namespace celbind
