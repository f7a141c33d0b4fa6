#include "archive/archive_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "archive/archive_records.h"
#include "common/error_words.h"
#include "common/fatal_error.h"
#include "common/format.h"
#include "common/platform_files.h"

namespace celbind {

namespace {

class MemorySource : public ArchiveSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
  void read(int64_t offset, uint8_t* into, size_t length) const override {
    if (length > 0) std::memcpy(into, bytes_.data() + offset, length);
  }
  void visit(int64_t offset, size_t length, const PieceUse& use) const override {
    if (length > 0) use(bytes_.data() + offset, length);
  }

 private:
  std::vector<uint8_t> bytes_;
};

// A regular file read with pread. Reads up to half a block (subheaders, PCX
// headers, the stored data of most sprites) go through one block read ahead
// from the first of them: the walk asks for many pieces in file order, so a
// block serves dozens of sprites with one call to the system, where a call
// for each piece took most of a listing's time. Larger reads go straight
// into the caller's memory.
class FileSource : public ArchiveSource {
 public:
  FileSource(int fd, int64_t size, std::string path)
      : fd_(fd), size_(size), path_(std::move(path)), block_(kBlockSize) {}
  ~FileSource() override { closeFile(fd_); }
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
      readExactly(offset, block_.data(), blockLength_);
      blockStart_ = offset;
    }
    std::memcpy(into, block_.data() + (offset - blockStart_), length);
  }

  // A sprite's data hashed by `list` go from the block to the hash without
  // a copy of their own.
  void visit(int64_t offset, size_t length, const PieceUse& use) const override {
    while (length > 0) {
      const size_t piece = std::min(length, kBlockSize);
      const bool cached = blockStart_ >= 0 && offset >= blockStart_ &&
                          offset + static_cast<int64_t>(piece) <= blockStart_ + static_cast<int64_t>(blockLength_);
      if (!cached) {
        blockLength_ = static_cast<size_t>(std::min<int64_t>(kBlockSize, size_ - offset));
        blockStart_ = -1;
        readExactly(offset, block_.data(), blockLength_);
        blockStart_ = offset;
      }
      use(block_.data() + (offset - blockStart_), piece);
      offset += static_cast<int64_t>(piece);
      length -= piece;
    }
  }

 private:
  static constexpr size_t kBlockSize = size_t{256} << 10;

  void readExactly(int64_t offset, uint8_t* into, size_t length) const {
    const int64_t got = readAt(fd_, into, length, offset);
    if (got < 0) throw FatalError("cannot read " + path_ + ": " + errorWords(errno));
    if (got < static_cast<int64_t>(length)) {
      throw FatalError("cannot read " + path_ + ": the file became shorter while it was read");
    }
  }

  int fd_;
  int64_t size_;
  std::string path_;
  mutable std::vector<uint8_t> block_;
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
    const int64_t got = readSome(fd, bytes.data() + before, bytes.size() - before);
    if (got < 0) {
      *error = "cannot read " + path + ": " + errorWords(errno);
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
  const int fd = openForReading(path, {/*noFollow=*/false, /*nonBlocking=*/false});
  if (fd < 0) {
    *error = "cannot open " + path + ": " + errorWords(errno);
    return nullptr;
  }
  FileInfo info;
  if (!describeOpen(fd, info)) {
    *error = "cannot open " + path + ": " + errorWords(errno);
    closeFile(fd);
    return nullptr;
  }
  if (info.kind == FileKind::Folder) {
    *error = "cannot read " + path + ": it is a folder";
    closeFile(fd);
    return nullptr;
  }
  if (info.kind == FileKind::Regular) {
    const int64_t length = info.size;
    if (length > kMaxArchiveLength) {
      *error = format("%s: %lld bytes, longer than any archive can be (%lld bytes)", path.c_str(),
                      static_cast<long long>(length), static_cast<long long>(kMaxArchiveLength));
      closeFile(fd);
      return nullptr;
    }
    return std::make_shared<FileSource>(fd, length, path);
  }
  std::vector<uint8_t> bytes;
  const bool read = readStream(fd, path, bytes, error);
  closeFile(fd);
  if (!read) return nullptr;
  return memorySource(std::move(bytes));
}

}  // namespace celbind
