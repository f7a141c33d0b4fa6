#ifndef CELBIND_INSPECT_AXES_COMMAND_H_
#define CELBIND_INSPECT_AXES_COMMAND_H_

// celbind-inspect axes ARCHIVE: every sprite's axis as group,image,x,y rows.
// celbind-inspect axes --set AXES.csv [--force] ARCHIVE OUT: a copy of the
// archive with the axes the rows give, every other byte as it was.

#include <ostream>

#include "common/command_line.h"

namespace celbind {

inline constexpr char kAxesUsage[] =
    "usage: celbind-inspect axes ARCHIVE\n"
    "       celbind-inspect axes --set AXES.csv [--force] ARCHIVE OUT\n";

// Returns the exit status: 0 printed or written; 2 bad usage, a row that is
// not four numbers, names no sprite or a group and image two sprites share,
// or a file that cannot be read or written.
int runAxes(const ParsedCommand& line, std::ostream& out, std::ostream& err);

}  // namespace celbind

#endif  // CELBIND_INSPECT_AXES_COMMAND_H_
