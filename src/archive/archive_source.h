#ifndef CELBIND_ARCHIVE_ARCHIVE_SOURCE_H_
#define CELBIND_ARCHIVE_ARCHIVE_SOURCE_H_

// Where the bytes of an archive come from when it is read back. A regular
// file is read piece by piece where the walk needs it, so memory does not
// grow with the archive; bytes already in memory (a stream read whole, the
// fuzzer's input, the tests' fixtures) serve the same way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace celbind {

// The most a pipe or other stream is read; beyond it the archive must be
// given as a regular file, which is read piece by piece instead.
constexpr int64_t kMaxStreamLength = int64_t{64} << 20;

class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  virtual int64_t size() const = 0;
  // Copies `length` bytes from `offset`; the range lies inside size(). A
  // file that cannot deliver them (a read error, or a file that shrank
  // since it was opened) throws FatalError.
  virtual void read(int64_t offset, uint8_t* into, size_t length) const = 0;
  // Hands the `length` bytes from `offset` to `use` in order, in pieces
  // straight from the source's own memory (no copy): the whole range for
  // bytes in memory, at most one read-ahead block of a file at a time. A
  // piece is valid during its call only, and `use` must not read from the
  // same source. Errors as for read().
  using PieceUse = std::function<void(const uint8_t*, size_t)>;
  virtual void visit(int64_t offset, size_t length, const PieceUse& use) const = 0;
};

std::shared_ptr<const ArchiveSource> memorySource(std::vector<uint8_t> bytes);

// Opens `path` for reading back. A regular file longer than any archive
// can be is refused before anything is read; any other readable name (a
// pipe, a device) is read whole, up to kMaxStreamLength. Returns null, with
// a one-line reason in *error, when the name cannot serve.
std::shared_ptr<const ArchiveSource> openArchiveSource(const std::string& path, std::string* error);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_ARCHIVE_SOURCE_H_
