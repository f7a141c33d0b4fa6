#include "common/standard_streams.h"

#include <unistd.h>

#include <csignal>
#include <iostream>

namespace celbind {

// POSIX streams carry bytes as they are.
void useBinaryStandardStreams() {}

// A terminal shows the bytes it is sent in its own encoding.
void useUtf8Console() {}

void reportBrokenPipesAsWriteErrors() { std::signal(SIGPIPE, SIG_IGN); }

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

bool isTerminalStandardError(const std::ostream& stream) {
  return &stream == &std::cerr && ::isatty(STDERR_FILENO) != 0;
}

}  // namespace celbind
