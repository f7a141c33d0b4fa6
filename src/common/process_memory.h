#ifndef CELBIND_COMMON_PROCESS_MEMORY_H_
#define CELBIND_COMMON_PROCESS_MEMORY_H_

namespace celbind {

// Keeps memory the program frees for its next allocations instead of
// handing it back to the system at once. Images are decoded and encoded one
// after another in blocks of the same few sizes; given back and asked for
// again, every page of them would be mapped and zeroed anew by the system,
// which for images of a megapixel took longer than the image library's own
// work. The memory kept is never more than was in use at once, and is
// shared by every thread. Programs
// that work through many images call it first thing.
void keepFreedMemoryForReuse();

}  // namespace celbind

#endif  // CELBIND_COMMON_PROCESS_MEMORY_H_
