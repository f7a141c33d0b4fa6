#include "archive/archive_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "archive/archive_records.h"
#include "common/fatal_error.h"
#include "common/format.h"

namespace celbind {

namespace {

class MemorySource : public ArchiveSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
  void read(int64_t offset, uint8_t* into, size_t length) const override {
    if (length > 0) std::memcpy(into, bytes_.data() + offset, length);
  }

 private:
  std::vector<uint8_t> bytes_;
};

// A regular file read with pread. Small reads (subheaders, PCX headers,
// palettes) go through one block kept from the last of them: the walk asks
// for many small pieces close together, a linked sprite's subheader right
// behind the one before.
class FileSource : public ArchiveSource {
 public:
  FileSource(int fd, int64_t size, std::string path) : fd_(fd), size_(size), path_(std::move(path)) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  int64_t size() const override { return size_; }

  void read(int64_t offset, uint8_t* into, size_t length) const override {
    if (length == 0) return;
    if (length > kBlockSize / 2) {
      readExactly(offset, into, length);
      return;
    }
    const bool cached = blockStart_ >= 0 && offset >= blockStart_ &&
                        offset + static_cast<int64_t>(length) <= blockStart_ + static_cast<int64_t>(blockLength_);
    if (!cached) {
      blockLength_ = static_cast<size_t>(std::min<int64_t>(kBlockSize, size_ - offset));
      blockStart_ = -1;
      readExactly(offset, block_, blockLength_);
      blockStart_ = offset;
    }
    std::memcpy(into, block_ + (offset - blockStart_), length);
  }

 private:
  static constexpr size_t kBlockSize = 2048;

  void readExactly(int64_t offset, uint8_t* into, size_t length) const {
    size_t done = 0;
    while (done < length) {
      const ssize_t got = ::pread(fd_, into + done, length - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw FatalError("cannot read " + path_ + ": " + std::strerror(errno));
      if (got == 0) throw FatalError("cannot read " + path_ + ": the file became shorter while it was read");
      done += static_cast<size_t>(got);
    }
  }

  int fd_;
  int64_t size_;
  std::string path_;
  mutable uint8_t block_[kBlockSize];
  mutable int64_t blockStart_ = -1;
  mutable size_t blockLength_ = 0;
};

// Reads a pipe or device to its end, or one byte past the limit.
bool readStream(int fd, const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
  constexpr size_t kPiece = size_t{1} << 20;
  const size_t limit = static_cast<size_t>(kMaxStreamLength) + 1;
  bytes.reserve(limit);  // no doubling of the capacity past the limit
  while (bytes.size() < limit) {
    const size_t before = bytes.size();
    bytes.resize(before + std::min(kPiece, limit - before));
    const ssize_t got = ::read(fd, bytes.data() + before, bytes.size() - before);
    if (got < 0 && errno == EINTR) {
      bytes.resize(before);
      continue;
    }
    if (got < 0) {
      *error = "cannot read " + path + ": " + std::strerror(errno);
      return false;
    }
    bytes.resize(before + static_cast<size_t>(got));
    if (got == 0) return true;
  }
  *error = format("%s: more than %lld MiB from a pipe or device; save the archive as a regular file and give that",
                  path.c_str(), static_cast<long long>(kMaxStreamLength >> 20));
  return false;
}

}  // namespace

std::shared_ptr<const ArchiveSource> memorySource(std::vector<uint8_t> bytes) {
  return std::make_shared<MemorySource>(std::move(bytes));
}

std::shared_ptr<const ArchiveSource> openArchiveSource(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  if (S_ISDIR(info.st_mode)) {
    *error = "cannot read " + path + ": it is a folder";
    ::close(fd);
    return nullptr;
  }
  if (S_ISREG(info.st_mode)) {
    const int64_t length = static_cast<int64_t>(info.st_size);
    if (length > kMaxArchiveLength) {
      *error = format("%s: %lld bytes, longer than any archive can be (%lld bytes)", path.c_str(),
                      static_cast<long long>(length), static_cast<long long>(kMaxArchiveLength));
      ::close(fd);
      return nullptr;
    }
    return std::make_shared<FileSource>(fd, length, path);
  }
  std::vector<uint8_t> bytes;
  const bool read = readStream(fd, path, bytes, error);
  ::close(fd);
  if (!read) return nullptr;
  return memorySource(std::move(bytes));
}

}  // namespace celbind
