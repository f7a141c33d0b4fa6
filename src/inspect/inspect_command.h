#ifndef CELBIND_INSPECT_INSPECT_COMMAND_H_
#define CELBIND_INSPECT_INSPECT_COMMAND_H_

// The commands of celbind-inspect, runnable in-process:
//   list [--csv] ARCHIVE
//   verify ARCHIVE
//   extract [--force] [--png] ARCHIVE DIR
//   sheet [--force] [--scale N] ARCHIVE OUT.png
//   axes ARCHIVE, axes --set AXES.csv [--force] ARCHIVE OUT
//   -h / --help (the usage, on `out`), --version
// Returns the exit status: 0 done (verify: sound), 1 verify found the
// archive unsound or unfinished, 2 bad usage, a file that is not an archive
// (neither the signature nor the zero placeholder at its start), a file that
// cannot be read or written, or output that cannot be written to `out`
// (checked at the end and by the commands as they write). Results go to
// `out`, complaints to `err`.

#include <ostream>
#include <string>
#include <vector>

namespace celbind {

int runInspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace celbind

#endif  // CELBIND_INSPECT_INSPECT_COMMAND_H_
