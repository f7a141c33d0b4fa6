#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "common/standard_streams.h"

namespace celbind {

void useBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// A write to a closed pipe already fails with an error here: there is no
// signal for it.
void reportBrokenPipesAsWriteErrors() {}

// Any character device counts, the console and also NUL, which then only
// costs the work ahead.
bool standardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

}  // namespace celbind
