#include "common/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace celbind {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Blocks up to 32 MiB come from the heap rather than from mappings of
  // their own, and up to 64 MiB freed at the heap's top stay there. Setting
  // either turns off the C library's own adjustment of both, so both are
  // set.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  // One heap for every thread: the pixels the work ahead decodes are freed
  // by the run's thread, and what either frees the other takes again. With
  // a heap per thread, each would keep its own freed blocks, and a run
  // with work ahead would need far more memory than one without.
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace celbind
