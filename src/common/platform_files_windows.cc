// Windows file calls behind the descriptors of the C runtime. Names go to the
// wide-character calls after conversion from UTF-8, so they do not depend on
// the code page; every descriptor is binary, so no byte is ever translated.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <string>

#include "common/platform_files.h"
#include "common/transfer_in_pieces.h"
#include "common/wide_name_windows.h"

namespace celbind {

namespace {

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    // Another program holds the file open and lets no one else at it:
    // told apart from access rights, as Windows tells them apart.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return EIO;
  }
}

bool failWith(DWORD error) {
  errno = errnoOf(error);
  return false;
}

int failedDescriptor() {
  errno = errnoOf(GetLastError());
  return -1;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Hands an open handle to the C runtime as a binary descriptor.
int descriptorOf(HANDLE handle, int flags) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

// Opens with the given access; a reparse point (symbolic link, junction) is
// opened itself, never its target, unless `follow`.
HANDLE openHandle(const std::wstring& name, DWORD access, DWORD disposition, bool follow) {
  DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
  if (!follow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, flags, nullptr);
}

bool describeHandle(HANDLE handle, FileInfo& info) {
  info = FileInfo();
  switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:
      info.kind = FileKind::CharacterDevice;
      return true;
    case FILE_TYPE_PIPE:
      info.kind = FileKind::Pipe;
      return true;
    case FILE_TYPE_DISK:
      break;
    default:
      if (GetLastError() != NO_ERROR) return failWith(GetLastError());
      return true;
  }
  BY_HANDLE_FILE_INFORMATION details;
  if (!GetFileInformationByHandle(handle, &details)) return failWith(GetLastError());
  if (details.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    info.kind = FileKind::Link;
  } else if (details.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    info.kind = FileKind::Folder;
  } else {
    info.kind = FileKind::Regular;
  }
  info.size = static_cast<int64_t>((static_cast<uint64_t>(details.nFileSizeHigh) << 32) | details.nFileSizeLow);
  info.device = details.dwVolumeSerialNumber;
  info.index = (static_cast<uint64_t>(details.nFileIndexHigh) << 32) | details.nFileIndexLow;
  return true;
}

bool isReparsePoint(HANDLE handle) {
  FileInfo info;
  return describeHandle(handle, info) && info.kind == FileKind::Link;
}

// Moves `length` bytes at `offset` and puts the descriptor's position back,
// as pread and pwrite leave it.
template <typename Transfer>
int64_t transferAt(int fd, size_t length, int64_t offset, Transfer transfer) {
  const HANDLE handle = handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  LARGE_INTEGER zero = {}, position = {};
  const bool seekable = SetFilePointerEx(handle, zero, &position, FILE_CURRENT) != 0;
  const int64_t result = transferInPieces(length, [&](size_t done) -> int64_t {
    const DWORD chunk = length - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(length - done);
    const uint64_t at = static_cast<uint64_t>(offset) + done;
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD moved = 0;
    if (transfer(handle, done, chunk, &moved, &where)) return moved;
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    errno = errnoOf(GetLastError());
    return -1;
  });
  if (seekable) SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  return result;
}

}  // namespace

// A name as the wide-character calls take it; false (ENOENT) for bytes that
// are not UTF-8, which no Windows name can hold.
bool wideName(const std::string& name, std::wstring& wide) {
  wide.clear();
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  if (name.size() > INT_MAX) {
    errno = ENAMETOOLONG;
    return false;
  }
  const int length = static_cast<int>(name.size());
  const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, nullptr, 0);
  if (count <= 0) {
    errno = ENOENT;
    return false;
  }
  wide.resize(static_cast<size_t>(count));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, &wide[0], count);
  return true;
}

int openForReading(const std::string& name, OpenForReading how) {
  std::wstring wide;
  if (!wideName(name, wide)) return -1;
  // Windows opens a pipe without waiting for a writer: nothing to do for
  // `nonBlocking`.
  const HANDLE handle = openHandle(wide, GENERIC_READ, OPEN_EXISTING, !how.noFollow);
  if (handle == INVALID_HANDLE_VALUE) return failedDescriptor();
  if (how.noFollow && isReparsePoint(handle)) {
    CloseHandle(handle);
    errno = ELOOP;
    return -1;
  }
  return descriptorOf(handle, _O_RDONLY);
}

int openForWriting(const std::string& name, FileInfo& info) {
  std::wstring wide;
  if (!wideName(name, wide)) return -1;
  // OPEN_ALWAYS keeps the contents until the kind is known.
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failedDescriptor();
  bool usable = describeHandle(handle, info);
  if (usable && info.kind != FileKind::Regular && info.kind != FileKind::CharacterDevice) {
    errno = EINVAL;
    usable = false;
  }
  if (usable && info.kind == FileKind::Regular) {
    LARGE_INTEGER start = {};
    usable = SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
    if (!usable) errno = errnoOf(GetLastError());
  }
  if (!usable) {
    CloseHandle(handle);
    return -1;
  }
  info.size = 0;
  return descriptorOf(handle, _O_RDWR);
}

int createNew(const std::string& name) {
  std::wstring wide;
  if (!wideName(name, wide)) return -1;
  // CREATE_NEW fails on any existing name, a link or junction included, and
  // with FILE_FLAG_OPEN_REPARSE_POINT nothing under the name is followed.
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failedDescriptor();
  return descriptorOf(handle, _O_WRONLY);
}

bool makeFolder(const std::string& name) {
  std::wstring wide;
  if (!wideName(name, wide)) return false;
  return CreateDirectoryW(wide.c_str(), nullptr) || failWith(GetLastError());
}

bool closeFile(int fd) { return _close(fd) == 0; }

bool describeOpen(int fd, FileInfo& info) {
  const HANDLE handle = handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  return describeHandle(handle, info);
}

bool describeName(const std::string& name, bool followLinks, FileInfo& info) {
  std::wstring wide;
  if (!wideName(name, wide)) return false;
  // No access asked: describes files that are open elsewhere or unreadable.
  const HANDLE handle = openHandle(wide, 0, OPEN_EXISTING, followLinks);
  if (handle == INVALID_HANDLE_VALUE) return failWith(GetLastError());
  const bool described = describeHandle(handle, info);
  CloseHandle(handle);
  return described;
}

bool mayWrite(const std::string& name) {
  std::wstring wide;
  if (!wideName(name, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failWith(GetLastError());
  // A folder's read-only attribute does not keep files from being made in it.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    errno = EACCES;
    return false;
  }
  // Opened as the archive is, with its access and sharing, and closed at
  // once: a file another program holds open fails here as it would there.
  // Opening changes neither the bytes nor the times.
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failWith(GetLastError());
  CloseHandle(handle);
  return true;
}

PathParts splitPath(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  size_t start = separator == std::string::npos ? 0 : separator + 1;
  // "C:name" is a name in the current folder of drive C.
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (drive && start < 2) start = 2;
  return {path.substr(0, start), path.substr(start)};
}

bool isFolderSeparator(char c) { return c == '/' || c == '\\'; }

size_t pathRootLength(const std::string& path) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 2 && letter(path[0]) && path[1] == ':') {
    return path.size() >= 3 && isFolderSeparator(path[2]) ? 3 : 2;
  }
  if (path.empty() || !isFolderSeparator(path[0])) return 0;
  if (path.size() < 2 || !isFolderSeparator(path[1])) return 1;
  // \\server\share\ and \\?\C:\: the root ends after the fourth separator.
  size_t separators = 0;
  for (size_t at = 0; at < path.size(); ++at) {
    if (isFolderSeparator(path[at]) && ++separators == 4) return at + 1;
  }
  return path.size();
}

namespace {

// The longest step every Windows file system takes, in UTF-16 units.
constexpr size_t kLongestStep = 255;

// Whether paths may pass MAX_PATH here: the system's LongPathsEnabled
// setting, which the manifest's long-path awareness needs, as the system
// tells it. A system without the call (Wine has none, and no such limit)
// is taken at its word that it sets none.
bool longPathsAllowed() {
  using Query = BOOLEAN(WINAPI*)();
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto query = ntdll == nullptr ? nullptr
                                      : reinterpret_cast<Query>(
                                            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlAreLongPathsEnabled")));
  return query == nullptr || query() != FALSE;
}

}  // namespace

bool nameFits(const std::string& name) {
  std::wstring wide;
  if (!wideName(name, wide)) return errno != ENAMETOOLONG;
  size_t step = 0;
  for (size_t at = 0; at <= wide.size(); ++at) {
    if (at < wide.size() && wide[at] != L'/' && wide[at] != L'\\') {
      ++step;
      continue;
    }
    if (step > kLongestStep) {
      errno = ENAMETOOLONG;
      return false;
    }
    step = 0;
  }
  if (longPathsAllowed()) return true;
  const DWORD full = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  // The count includes the terminating zero: MAX_PATH holds 259 characters.
  if (full == 0 || full <= MAX_PATH) return true;
  errno = ENAMETOOLONG;
  return false;
}

bool listFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  std::wstring wide;
  if (!wideName(folder, wide)) return false;
  if (!isFolderSeparator(folder.back()) && folder.back() != ':') wide += L'\\';
  wide += L'*';
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A drive's root lists no "." or "..": nothing found there is an empty
    // folder, anywhere else the folder is missing.
    FileInfo info;
    if (error == ERROR_FILE_NOT_FOUND && describeName(folder, true, info) && info.kind == FileKind::Folder) {
      return true;
    }
    // A path past the system's limit is not found: said as too long.
    return nameFits(folder + "\\*") && failWith(error);
  }
  DWORD error = NO_ERROR;
  while (error == NO_ERROR) {
    const int wideLength = static_cast<int>(wcslen(found.cFileName));
    const int length = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, wideLength, nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) WideCharToMultiByte(CP_UTF8, 0, found.cFileName, wideLength, &name[0], length, nullptr, nullptr);
    if (name != "." && name != "..") names.push_back(name);
    if (!FindNextFileW(search, &found)) error = GetLastError();
  }
  FindClose(search);
  return error == ERROR_NO_MORE_FILES || failWith(error);
}

int64_t readAt(int fd, void* into, size_t length, int64_t offset) {
  return transferAt(fd, length, offset, [into](HANDLE h, size_t done, DWORD n, DWORD* moved, OVERLAPPED* at) {
    return ReadFile(h, static_cast<char*>(into) + done, n, moved, at) != 0;
  });
}

int64_t writeAt(int fd, const void* from, size_t length, int64_t offset) {
  return transferAt(fd, length, offset, [from](HANDLE h, size_t done, DWORD n, DWORD* moved, OVERLAPPED* at) {
    return WriteFile(h, static_cast<const char*>(from) + done, n, moved, at) != 0;
  });
}

int64_t readSome(int fd, void* into, size_t length) {
  const unsigned chunk = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
  return _read(fd, into, chunk);
}

int64_t writeSome(int fd, const void* from, size_t length) {
  const unsigned chunk = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
  return _write(fd, from, chunk);
}

// No copy between descriptors inside the system: the caller's read and
// write do it.
int64_t copyInKernel(int, int64_t, int, size_t) {
  errno = ENOSYS;
  return -1;
}

namespace {

void removeName(const std::string& name) {
  std::wstring wide;
  if (wideName(name, wide)) DeleteFileW(wide.c_str());
}

}  // namespace

NewFile::~NewFile() {
  closeNow();
  if (!writtenAs_.empty() && writtenAs_ != name_) removeName(writtenAs_);
}

// Deleting a name would, under Wine, delete the file behind a POSIX link
// planted there; a rename replaces the link itself, there as on Windows.
NewFile::Outcome NewFile::create(const std::string& name, bool replace) {
  name_ = name;
  writtenAs_.clear();
  if (!replace) {
    fd_ = createNew(name);
    if (fd_ < 0) return CannotCreate;
    writtenAs_ = name;
    return Created;
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string fresh = name + ".new" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
    fd_ = createNew(fresh);
    if (fd_ >= 0) {
      writtenAs_ = fresh;
      return Created;
    }
    if (errno != EEXIST) break;
  }
  return CannotReplace;
}

bool NewFile::finish() {
  const bool closed = closeNow();
  if (writtenAs_ == name_) {
    if (closed) writtenAs_.clear();
    return closed;
  }
  const int closeError = errno;
  std::wstring from, to;
  bool moved = false;
  if (wideName(writtenAs_, from) && wideName(name_, to)) {
    moved = closed && MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!moved) {
      const DWORD error = GetLastError();
      DeleteFileW(from.c_str());
      errno = closed ? errnoOf(error) : closeError;
    }
    writtenAs_.clear();
  }
  return moved;
}

void NewFile::discard() {
  closeNow();
  if (!writtenAs_.empty()) removeName(writtenAs_);
  writtenAs_.clear();
}

bool writePieces(int fd, WritePiece* pieces, int count) {
  for (int i = 0; i < count; ++i) {
    const char* from = static_cast<const char*>(pieces[i].data);
    size_t left = pieces[i].length;
    while (left > 0) {
      const int64_t put = writeSome(fd, from, left);
      if (put < 0) return false;
      if (put == 0) {
        errno = EIO;
        return false;
      }
      from += put;
      left -= static_cast<size_t>(put);
    }
  }
  return true;
}

}  // namespace celbind
