#include "image/image_library.h"

#include <cerrno>
#include <cstdlib>

#include <allegro.h>

namespace celbind {

void startImageLibrary() {
  static bool started = false;
  if (started) return;
  started = true;
  // The tool never opens a screen; the display-less system driver keeps a
  // headless machine from failing here and crashing in later calls.
  install_allegro(SYSTEM_NONE, &errno, atexit);
}

}  // namespace celbind
