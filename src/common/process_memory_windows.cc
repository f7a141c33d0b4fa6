#include "common/process_memory.h"

namespace celbind {

// The Windows heap offers no such settings; it is left as it is.
void keepFreedMemoryForReuse() {}

}  // namespace celbind
