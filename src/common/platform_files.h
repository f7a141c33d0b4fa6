#ifndef CELBIND_COMMON_PLATFORM_FILES_H_
#define CELBIND_COMMON_PLATFORM_FILES_H_

// The operating system's file calls, in the terms the tool needs. Files are
// file descriptors and failures set errno, on every system; the calls are
// implemented once per system (platform_files_posix.cc,
// platform_files_windows.cc). Names are UTF-8. Every file is binary.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace celbind {

enum class FileKind { Regular, Folder, CharacterDevice, Pipe, Link, Other };

// What a file is. `device` and `index` together name the file on this
// machine: two names with equal pairs are the same file.
struct FileInfo {
  FileKind kind = FileKind::Other;
  int64_t size = 0;
  uint64_t device = 0;
  uint64_t index = 0;
};

struct OpenForReading {
  // Fail with ELOOP when the name itself is a symbolic link (or, on Windows,
  // any reparse point such as a junction), instead of opening its target.
  bool noFollow = false;
  // A named pipe without a writer must not stall the open.
  bool nonBlocking = false;
};

// A descriptor for reading, or -1 with errno set.
int openForReading(const std::string& name, OpenForReading how);
// Opens a name for reading and writing, creating a regular file where there
// is none. The kind of file is told from the open descriptor, so no other
// file can slip in between: the open neither blocks nor empties, and only
// then is a regular file cut to length 0. A character device (the null
// device, say) is written as it is; anything else is refused (-1, errno
// EINVAL): a pipe would block the run once full, a block device would be
// overwritten. `info` describes what was opened.
int openForWriting(const std::string& name, FileInfo& info);
// Creates a file that must not exist yet, write-only. A symbolic link or
// junction under the name counts as existing and is never followed.
int createNew(const std::string& name);
// Creates one folder; EEXIST when the name is taken.
bool makeFolder(const std::string& name);
bool closeFile(int fd);

bool describeOpen(int fd, FileInfo& info);
// Describes a name; a symbolic link is described itself, not its target,
// unless `followLinks`.
bool describeName(const std::string& name, bool followLinks, FileInfo& info);

// Whether this process may write an existing file, or create files in an
// existing folder, as the system's own check tells: nothing is created or
// changed. False with errno set when it may not (on Windows EBUSY for a
// file another program holds open without letting others write it).
bool mayWrite(const std::string& name);

// Whether the system can hold a file under `name`, told without opening
// anything: each step no longer than the system takes, and the whole path
// too where the system limits it (Windows without long paths). False with
// errno ENAMETOOLONG when it cannot. (POSIX systems tell it when the name
// is described.)
bool nameFits(const std::string& name);

// A path taken apart the system's way: `folder` is everything up to and
// including the last folder separator ('/'; on Windows also '\\', and the
// ':' of a drive such as "C:"), empty when there is none; `last` is the
// rest, the last component. folder + last gives the path back.
struct PathParts {
  std::string folder;
  std::string last;
};
PathParts splitPath(const std::string& path);

// Whether the system takes `c` for a folder separator: '/', and on Windows
// also the backslash.
bool isFolderSeparator(char c);
// How long a path's root is, the part before its first step: "/" on POSIX
// systems; on Windows a drive (C: or C:\), a lone separator, a share
// (\\server\share\) or a device path (\\?\C:\). 0 for a path relative to
// the current folder.
size_t pathRootLength(const std::string& path);

// The names in a folder ("." and ".." left out), in the system's order.
// False with errno set when the folder cannot be read: a folder too deep
// for the system to list is a failure, never an empty folder.
bool listFolder(const std::string& folder, std::vector<std::string>& names);

// Reads or writes at `offset` without moving the descriptor's position.
// Both return the count moved, short only at the end of the file, or -1 on
// an error, even one after part was moved (errno says why).
int64_t readAt(int fd, void* into, size_t length, int64_t offset);
int64_t writeAt(int fd, const void* from, size_t length, int64_t offset);
// Reads or writes at the descriptor's position; -1 on an error.
int64_t readSome(int fd, void* into, size_t length);
int64_t writeSome(int fd, const void* from, size_t length);

// Copies up to `length` bytes of `from`, starting at `fromOffset`, to `to`
// at its position (which moves on), without passing them through the
// process. Returns the count copied, which may be short: 0 at the end of
// `from` (or where the system gives up without an error); -1 with errno set
// where the two files cannot be copied between this way (ENOSYS on a system
// without such a copy), where the caller copies through memory instead.
int64_t copyInKernel(int from, int64_t fromOffset, int to, size_t length);

// Writes every piece in order at the descriptor's position, resuming after
// short writes (one system call for all of them where the system has one).
// False with errno set when a write fails.
struct WritePiece {
  const void* data;
  size_t length;
};
bool writePieces(int fd, WritePiece* pieces, int count);

// A file made anew under a name, never written through a link planted
// there: the name is taken exclusively and links are not followed. With
// `replace` an existing file or link under the name gives way, the link
// itself and never its target: on POSIX systems the name is removed first;
// on Windows the bytes go to a fresh name beside it, renamed over the name
// when finished.
class NewFile {
 public:
  enum Outcome { Created, CannotReplace, CannotCreate };

  NewFile() = default;
  ~NewFile();  // an unfinished file is closed (and its fresh name removed)
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // errno tells why when the outcome is not Created.
  Outcome create(const std::string& name, bool replace);
  int fd() const { return fd_; }
  // The file as a binary C stream for writing, made once (null on failure);
  // finish() and discard() then close the stream, and the descriptor in it.
  std::FILE* stream();
  // Closes the file and puts it under its name; false with errno set.
  bool finish();
  // Closes an unfinished file and removes what was written: a file it was to
  // replace is already gone on POSIX systems and stays on Windows.
  void discard();

 private:
  bool closeNow();

  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  std::string name_;
  std::string writtenAs_;  // where the bytes go until finished: the name or a fresh one
};

}  // namespace celbind

#endif  // CELBIND_COMMON_PLATFORM_FILES_H_
