#include "image/image_library.h"

#include <cstdlib>
#include <mutex>

#include <allegro.h>

namespace celbind {

namespace {

// The library's error number. Its PCX decoder and encoder set it to zero
// and test it at their end; on the tool's memory files nothing else sets
// it, save the library failing to allocate a memory file's few dozen bytes,
// when a crop on the other thread may fail with it (a failed crop made
// ahead is made again by the run). The C library's errno would not do: the
// library keeps its address, that of the thread that started it, so a
// decode on another thread would test the first thread's errno and fail
// whenever a system call there had just failed.
int libraryErrorNumber = 0;

std::mutex& subImageLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void startImageLibrary() {
  // Once, whichever thread comes first; the others wait for it.
  static const bool started = [] {
    // The tool never opens a screen; the display-less system driver keeps a
    // headless machine from failing here and crashing in later calls.
    install_allegro(SYSTEM_NONE, &libraryErrorNumber, atexit);
    // 8-bit files must stay 8-bit when decoded. Set once, here: the
    // decoder only reads the setting, so two threads may decode at once.
    set_color_conversion(COLORCONV_NONE);
    return true;
  }();
  (void)started;
}

std::unique_lock<std::mutex> lockForSubImage() { return std::unique_lock<std::mutex>(subImageLock()); }

}  // namespace celbind
