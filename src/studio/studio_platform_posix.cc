#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "studio/studio_platform.h"

namespace celbind {

namespace {

std::atomic<bool>* stopFlag = nullptr;

void onSignal(int) {
  if (stopFlag != nullptr) stopFlag->store(true);
}

}  // namespace

bool systemRandomBytes(uint8_t* into, size_t count) {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, into + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == count;
}

StudioLock::~StudioLock() {
  if (handle_ < 0) return;
  // Removed while still held: a studio that opened it meanwhile finds,
  // once it holds it, that the name no longer leads to it, and starts again.
  ::unlink(name_.c_str());
  ::close(static_cast<int>(handle_));
}

bool StudioLock::take(const std::string& name, bool& held) {
  held = false;
  for (;;) {
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      held = errno == EWOULDBLOCK;
      ::close(fd);
      return false;
    }
    struct stat open = {}, named = {};
    if (::fstat(fd, &open) == 0 && ::stat(name.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
        open.st_ino == named.st_ino) {
      handle_ = fd;
      name_ = name;
      return true;
    }
    ::close(fd);  // the one who held it removed it as it ended
  }
}

std::string StudioLock::readNote(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::string note((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return note.size() > 200 ? note.substr(0, 200) : note;
}

void StudioLock::writeNote(const std::string& note) {
  if (handle_ < 0) return;
  const int fd = static_cast<int>(handle_);
  if (::ftruncate(fd, 0) != 0) return;
  if (::pwrite(fd, note.data(), note.size(), 0) < 0) return;
}

void stopOnSignals(std::atomic<bool>& stop, std::atomic<bool>&) {
  stopFlag = &stop;
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // A page that goes away mid-answer must not end the studio.
  ::signal(SIGPIPE, SIG_IGN);
}

bool openInBrowser(const std::string& address) {
  // The grandchild tells through this pipe when xdg-open cannot be run at
  // all; a successful exec closes its end unwritten.
  int told[2];
  if (::pipe2(told, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(told[0]);
    ::close(told[1]);
    return false;
  }
  if (child == 0) {
    // A grandchild, so that nobody waits for the browser and no zombie stays.
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execlp("xdg-open", "xdg-open", address.c_str(), static_cast<char*>(nullptr));
    const char failed = 1;
    (void)!::write(told[1], &failed, 1);
    ::_exit(127);
  }
  ::close(told[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  char failed = 0;
  ssize_t got;
  while ((got = ::read(told[0], &failed, 1)) < 0 && errno == EINTR) {
  }
  ::close(told[0]);
  return got == 0;
}

}  // namespace celbind
