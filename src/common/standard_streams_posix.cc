#include "common/standard_streams.h"

#include <unistd.h>

namespace celbind {

// POSIX streams carry bytes as they are.
void useBinaryStandardStreams() {}

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

}  // namespace celbind
