#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "common/platform_files.h"
#include "common/transfer_in_pieces.h"

namespace celbind {

namespace {

// Block devices and sockets match no branch and keep the default kind, Other.
FileInfo infoOf(const struct stat& st) {
  FileInfo info;
  if (S_ISREG(st.st_mode)) {
    info.kind = FileKind::Regular;
  } else if (S_ISDIR(st.st_mode)) {
    info.kind = FileKind::Folder;
  } else if (S_ISCHR(st.st_mode)) {
    info.kind = FileKind::CharacterDevice;
  } else if (S_ISFIFO(st.st_mode)) {
    info.kind = FileKind::Pipe;
  } else if (S_ISLNK(st.st_mode)) {
    info.kind = FileKind::Link;
  }
  info.size = static_cast<int64_t>(st.st_size);
  info.device = static_cast<uint64_t>(st.st_dev);
  info.index = static_cast<uint64_t>(st.st_ino);
  return info;
}

// Repeats a call that a signal interrupted.
template <typename Call>
auto retried(Call call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    // errno means something only after a negative result, so the result is tested first.
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace

int openForReading(const std::string& name, OpenForReading how) {
  int flags = O_RDONLY | O_CLOEXEC;
  if (how.noFollow) flags |= O_NOFOLLOW;
  if (how.nonBlocking) flags |= O_NONBLOCK;
  return retried([&] { return ::open(name.c_str(), flags); });
}

int openForWriting(const std::string& name, FileInfo& info) {
  int fd = retried([&] {
    // O_NOCTTY keeps a terminal opened by name from becoming the controlling terminal of the
    // process.
    return ::open(name.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  });
  if (fd < 0) return -1;
  bool usable = describeOpen(fd, info);
  if (usable && info.kind != FileKind::Regular && info.kind != FileKind::CharacterDevice) {
    errno = EINVAL;
    usable = false;
  }
  if (usable && info.kind == FileKind::Regular) usable = ::ftruncate(fd, 0) == 0;
  // An earlier failure becomes -1 here, so all failures share one exit and errno still tells of
  // the step that failed. O_NONBLOCK served only the open; left on, later writes to a device could
  // fail with EAGAIN instead of waiting.
  const int flags = usable ? ::fcntl(fd, F_GETFL) : -1;
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // close may overwrite errno, so the reason is kept across it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  // describeOpen measured the file before it was cut, so the size is reset.
  info.size = 0;
  return fd;
}

int createNew(const std::string& name) {
  return retried([&] {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  });
}

bool makeFolder(const std::string& name) { return ::mkdir(name.c_str(), 0777) == 0; }

// Not passed through retried: on Linux the descriptor is released even when close reports EINTR,
// and a second close could hit a descriptor opened meanwhile by another thread.
bool closeFile(int fd) { return ::close(fd) == 0; }

bool describeOpen(int fd, FileInfo& info) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  info = infoOf(st);
  return true;
}

bool describeName(const std::string& name, bool followLinks, FileInfo& info) {
  struct stat st;
  if ((followLinks ? ::stat(name.c_str(), &st) : ::lstat(name.c_str(), &st)) != 0) return false;
  info = infoOf(st);
  return true;
}

bool mayWrite(const std::string& name) {
  // The effective ids decide, as they do for the open that would follow.
  return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
}

PathParts splitPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // For "a/b.png" the slash is at 1 and start is 2, giving "a/" and "b.png"; "a/" gives an empty
  // last part.
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  return {path.substr(0, start), path.substr(start)};
}

// stat() and open() fail with ENAMETOOLONG on their own.
bool nameFits(const std::string&) { return true; }

bool isFolderSeparator(char c) { return c == '/'; }

size_t pathRootLength(const std::string& path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

bool listFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return false;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int error = errno;
  ::closedir(listing);
  errno = error;
  return error == 0;
}

int64_t readAt(int fd, void* into, size_t length, int64_t offset) {
  // Each call resumes after the `done` bytes already moved: with length 100 and done 60, it asks
  // for 40 bytes at offset + 60.
  return transferInPieces(length, [&](size_t done) -> int64_t {
    return retried([&] {
      return ::pread(fd, static_cast<char*>(into) + done, length - done,
                     static_cast<off_t>(offset + static_cast<int64_t>(done)));
    });
  });
}

int64_t writeAt(int fd, const void* from, size_t length, int64_t offset) {
  return transferInPieces(length, [&](size_t done) -> int64_t {
    return retried([&] {
      return ::pwrite(fd, static_cast<const char*>(from) + done, length - done,
                      static_cast<off_t>(offset + static_cast<int64_t>(done)));
    });
  });
}

int64_t readSome(int fd, void* into, size_t length) {
  return retried([&] { return ::read(fd, into, length); });
}

int64_t writeSome(int fd, const void* from, size_t length) {
  return retried([&] { return ::write(fd, from, length); });
}

int64_t copyInKernel(int from, int64_t fromOffset, int to, size_t length) {
  // The system advances this local copy, so the position of `from` stays put, while the null
  // offset makes `to` use and move its own.
  loff_t at = static_cast<loff_t>(fromOffset);
  return retried([&] { return ::copy_file_range(from, &at, to, nullptr, length, 0); });
}

NewFile::~NewFile() { closeNow(); }

NewFile::Outcome NewFile::create(const std::string& name, bool replace) {
  name_ = name;
  // A missing name is no obstacle to replacing it; any other unlink failure stops here, before
  // anything is created.
  if (replace && ::unlink(name.c_str()) != 0 && errno != ENOENT) return CannotReplace;
  fd_ = createNew(name);
  if (fd_ < 0) return CannotCreate;
  // Set only after the exclusive create succeeded, so discard() never unlinks a file that this
  // object did not make.
  writtenAs_ = name;
  return Created;
}

bool NewFile::finish() {
  // On a failed close writtenAs_ is kept, so a following discard() still removes the file.
  if (!closeNow()) return false;
  writtenAs_.clear();
  return true;
}

void NewFile::discard() {
  closeNow();
  if (!writtenAs_.empty()) ::unlink(writtenAs_.c_str());
  writtenAs_.clear();
}

// Uses the caller's array as its record of progress: after a short write, the data and length of
// the piece it stopped in are changed.
bool writePieces(int fd, WritePiece* pieces, int count) {
  struct iovec vectors[8];
  while (count > 0) {
    const int batch = count < 8 ? count : 8;
    for (int i = 0; i < batch; ++i) vectors[i] = {const_cast<void*>(pieces[i].data), pieces[i].length};
    ssize_t written = retried([&] { return ::writev(fd, vectors, batch); });
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    size_t left = static_cast<size_t>(written);
    // Skips the pieces written in full, then trims the one cut short. With lengths 4 and 10 and 9
    // bytes written, the first is dropped, left becomes 5, and the second continues at its byte 5
    // with 5 to go.
    while (count > 0 && left >= pieces->length) {
      left -= pieces->length;
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->data = static_cast<const char*>(pieces->data) + left;
      pieces->length -= left;
    }
  }
  return true;
}

}  // namespace celbind
