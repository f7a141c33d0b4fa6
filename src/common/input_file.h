#ifndef CELBIND_COMMON_INPUT_FILE_H_
#define CELBIND_COMMON_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/file_identity.h"

namespace celbind {

// A file open for binary reading. Closed when it goes out of scope.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False when the name cannot be opened for reading as a regular file
  // (directories, pipes and devices hold no graphic data).
  bool open(const std::string& name);
  // The name given to the last open was a symbolic link.
  bool followedLink() const { return followedLink_; }
  void close();

  const FileIdentity& identity() const { return identity_; }
  // The open descriptor (-1 when closed), for copies made by the system.
  int descriptor() const { return fd_; }

  // Length in bytes; the read position is not involved.
  int64_t size() const { return fd_ >= 0 ? size_ : 0; }

  // Reads `length` bytes from the first byte of the file. Returns the number
  // of bytes that arrived, fewer only at the end of the file or on an error.
  size_t readFromStart(uint8_t* into, size_t length) const { return readFrom(0, into, length); }
  // The same from byte `offset` on.
  size_t readFrom(int64_t offset, uint8_t* into, size_t length) const;

 private:
  int fd_ = -1;
  int64_t size_ = 0;
  bool followedLink_ = false;
  FileIdentity identity_;
};

// A growable scratch buffer reused from sprite to sprite, so that memory
// does not grow with the number of sprites.
class ByteBuffer {
 public:
  // A buffer of at least `length` bytes; earlier contents are not kept.
  uint8_t* reserve(size_t length);
  uint8_t* data() { return bytes_.get(); }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_ = 0;
};

}  // namespace celbind

#endif  // CELBIND_COMMON_INPUT_FILE_H_
