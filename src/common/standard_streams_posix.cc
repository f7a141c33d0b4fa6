#include "common/standard_streams.h"

namespace celbind {

// POSIX streams carry bytes as they are.
void useBinaryStandardStreams() {}

}  // namespace celbind
