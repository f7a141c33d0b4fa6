#include "common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace celbind {

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& name) {
  close();
  // Non-blocking, so that a named pipe cannot stall the run at the open.
  // O_NOFOLLOW first: tells for free whether the name is a symbolic link.
  followedLink_ = false;
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) {
    followedLink_ = true;
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<int64_t>(info.st_size);
  identity_ = FileIdentity::of(info);
  return true;
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  identity_ = FileIdentity();
}


size_t InputFile::readFromStart(uint8_t* into, size_t length) const {
  size_t done = 0;
  while (done < length) {
    ssize_t got = ::pread(fd_, into + done, length - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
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
