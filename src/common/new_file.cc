// The parts of NewFile every system shares; creating and finishing are in
// the platform files.
#include <cstdio>

#include "common/platform_files.h"

namespace celbind {

std::FILE* NewFile::stream() {
  if (stream_ == nullptr && fd_ >= 0) stream_ = fdopen(fd_, "wb");
  return stream_;
}

bool NewFile::closeNow() {
  bool closed = true;
  if (stream_ != nullptr) {
    closed = std::fclose(stream_) == 0;
  } else if (fd_ >= 0) {
    closed = closeFile(fd_);
  }
  stream_ = nullptr;
  fd_ = -1;
  return closed;
}

}  // namespace celbind
