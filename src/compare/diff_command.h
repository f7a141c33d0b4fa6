#ifndef CELBIND_COMPARE_DIFF_COMMAND_H_
#define CELBIND_COMPARE_DIFF_COMMAND_H_

// celbind-inspect diff [--brief] [--by-numbers] [--picture OUT.png] [--force] OLD NEW:
// what changed between two archives, with the exit status of diff(1).

#include <ostream>

#include "common/command_line.h"

namespace celbind {

inline constexpr char kDiffUsage[] =
    "usage: celbind-inspect diff [--brief] [--by-numbers] [--picture OUT.png] [--force] OLD NEW\n";

// Returns 0 when the archives are the same, 1 when they differ, 2 for
// trouble: an archive that cannot be read, is no archive or is not sound
// (named with its first fault, as verify names it), or a picture that
// cannot be written.
int runDiff(const ParsedCommand& line, std::ostream& out, std::ostream& err);

}  // namespace celbind

#endif  // CELBIND_COMPARE_DIFF_COMMAND_H_
