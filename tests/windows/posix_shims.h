// Included before every unit test source in the Windows build: the few POSIX
// calls the tests use to set up their files, made of Windows calls (hard
// links too: Windows has them). Tests of guarantees that rest on POSIX alone
// (symbolic links made with symlink(), named pipes) are left out by
// tests/windows/skipped.txt; their calls here fail with ENOSYS so the
// sources still build.
#ifndef CELBIND_TESTS_WINDOWS_POSIX_SHIMS_H_
#define CELBIND_TESTS_WINDOWS_POSIX_SHIMS_H_

// 64-bit off_t and truncate(), as on Linux (sparse files past 2 GiB).
#define _FILE_OFFSET_BITS 64

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif

inline int pipe(int fds[2]) { return _pipe(fds, 65536, _O_BINARY); }

// A fresh folder named after the template, its trailing XXXXXX replaced.
inline char* mkdtemp(char* pattern) {
  const size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned value = static_cast<unsigned>(std::rand()) * 32768u + static_cast<unsigned>(std::rand());
    for (size_t i = length - 6; i < length; ++i) {
      pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[value % 36];
      value /= 36;
    }
    if (_mkdir(pattern) == 0) return pattern;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// No links made by these tests exist on Windows: a name is described itself.
inline int lstat(const char* path, struct stat* info) { return stat(path, info); }

inline int symlink(const char*, const char*) {
  errno = ENOSYS;
  return -1;
}

inline int link(const char* target, const char* name) {
  std::error_code failure;
  std::filesystem::create_hard_link(target, name, failure);
  if (!failure) return 0;
  errno = EIO;  // the tests only ask whether the link was made
  return -1;
}

inline int mkdir(const char* path, unsigned) { return _mkdir(path); }

inline int mkfifo(const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}

// Descriptor flags: the tests set them only to have the system refuse a
// copy between descriptors, which Windows never makes anyway.
#ifndef F_SETFL
#define F_SETFL 4
#endif
inline int fcntl(int, int, int) { return 0; }

#endif  // CELBIND_TESTS_WINDOWS_POSIX_SHIMS_H_
