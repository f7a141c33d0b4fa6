#ifndef CELBIND_STUDIO_STUDIO_PLATFORM_H_
#define CELBIND_STUDIO_STUDIO_PLATFORM_H_

// The operating system's part of the studio, once per system
// (studio_platform_posix.cc, studio_platform_windows.cc): random bytes for
// the token, the lock that keeps a second studio off a folder, and the
// signals that end it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace celbind {

// `count` bytes from the system's own random source; false when there is none.
bool systemRandomBytes(uint8_t* into, size_t count);

// Holds a lock file exclusively for as long as the object lives: the
// system lets it go when the process ends, however it ends, so a studio
// that crashed leaves no lock behind.
class StudioLock {
 public:
  StudioLock() = default;
  ~StudioLock();
  StudioLock(const StudioLock&) = delete;
  StudioLock& operator=(const StudioLock&) = delete;
  // False when another process holds it (`held` true) or it cannot be made.
  bool take(const std::string& name, bool& held);
  // What the holder wrote in it (its address), read by the one refused.
  static std::string readNote(const std::string& name);
  void writeNote(const std::string& note);

 private:
  intptr_t handle_ = -1;
  std::string name_;
};

// Ctrl+C, a termination request and, on Windows, the console closing set
// `stop` (and nothing else: the studio's own loop ends the run). On
// Windows the console's closing waits until `finished` is set, so that the
// studio ends its run before the system ends the process.
void stopOnSignals(std::atomic<bool>& stop, std::atomic<bool>& finished);

// Opens an address in the user's browser (xdg-open; on Windows the shell's
// choice), without waiting for it. False when none could be started.
bool openInBrowser(const std::string& address);

}  // namespace celbind

#endif  // CELBIND_STUDIO_STUDIO_PLATFORM_H_
